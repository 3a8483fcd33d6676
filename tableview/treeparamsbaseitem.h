#pragma once

// A node of a parameter tree; the model neither owns nor deletes nodes.
class TreeParamsBaseItem
{
public:
    virtual ~TreeParamsBaseItem() = default;
    // Null for the (invisible) root.
    virtual TreeParamsBaseItem *parentItem() const = 0;
    virtual int childCount() const = 0;
    virtual TreeParamsBaseItem *child(int row) const = 0;
};
