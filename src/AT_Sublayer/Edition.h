#pragma once

// The three programs built from this tree. Chosen once in main() and handed to whatever differs;
// a difference in a constant or table lives in that class's edition profile.
enum class Edition {
    A, // Quorvail
    B, // Brennic
    C, // Zelmora
};

inline const char* editionProgramName(Edition e)
{
    switch (e) {
    case Edition::A: return "Quorvail";
    case Edition::B: return "Brennic";
    case Edition::C: return "Zelmora";
    }
    return "";
}
