#pragma once

// Status values of the spectrum functions that can fail.
enum SpecStatus {
    SPEC_OK = 0,
    SPEC_BAD_ARGUMENT = -20002,
    SPEC_NO_PEAK = -20003,
};
