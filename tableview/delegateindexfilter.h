#pragma once

class QModelIndex;

// Decides per index whether a delegate paints and edits in its own way; where
// it refuses, the delegate behaves like the plain styled delegate.
class DelegateIndexFilter
{
public:
    virtual ~DelegateIndexFilter() = default;
    virtual bool accepts(const QModelIndex &index) const = 0;
};
