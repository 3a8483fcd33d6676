#pragma once

#include <QString>

// Texts that come from outside the program (module names found on the
// network, names in a module's configuration, error texts that quote them)
// shown as they stand. A tool tip that looks like markup is taken for rich
// text, and a name with a tag in it would lose part of itself.
class PlainText
{
public:
    // A tool tip that shows text exactly, line breaks and blanks included;
    // text that would not be taken for markup comes back unchanged.
    static QString toolTip(const QString &text);
};
