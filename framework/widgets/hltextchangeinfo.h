#pragma once

#include <QMetaType>
#include <QString>

// One text change of an edit with the cursor movement that came with it.
struct HLTextChangeInfo
{
    QString firstText;
    QString text;
    int oldPos = 0;
    int newPos = 0;

    void clear()
    {
        firstText.clear();
        text.clear();
        oldPos = 0;
        newPos = 0;
    }
};

Q_DECLARE_METATYPE(HLTextChangeInfo)
