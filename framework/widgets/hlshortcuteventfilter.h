#pragma once

#include <QObject>

// Keeps a text widget from consuming the Undo and Redo shortcuts, so the
// program's own undo history gets them.
class HLShortcutEventFilter : public QObject
{
    Q_OBJECT

public:
    explicit HLShortcutEventFilter(QObject *parent = nullptr);

    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    void setIgnoreUndo(bool ignore);
    void setIgnoreRedo(bool ignore);

private:
    bool m_ignoreUndo = true;
    bool m_ignoreRedo = true;
};
