#pragma once

// What a text widget allows and shows, for its edit actions.
struct HLTextEditState
{
    bool readOnly = false;
    bool copyAllowed = true; // the text is shown as entered, not masked
    bool selectionActions = true; // offer Copy and Select All
    bool hasSelection = false;
    bool allSelected = false; // also when the text is empty
};
