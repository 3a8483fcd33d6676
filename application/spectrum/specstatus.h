#pragma once

// Status values of the spectrum functions that can fail.
enum SpecStatus {
    SPEC_OK = 0,
    SPEC_BAD_ARGUMENT = -20002,
    SPEC_NO_PEAK = -20003,
    // The strongest line lies so close to DC that its lobe would reach into
    // the DC lobe: the window cannot tell it apart from DC.
    SPEC_PEAK_UNRESOLVED = -20004,
};
