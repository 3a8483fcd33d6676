#pragma once

class QAction;

// The edit actions of one text widget; null where not offered.
struct HLTextEditActions
{
    QAction *cut = nullptr;
    QAction *copy = nullptr;
    QAction *paste = nullptr;
    QAction *del = nullptr;
    QAction *selectAll = nullptr;
};
