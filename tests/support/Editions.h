#pragma once

// The editions as test parameters: every edition, a trace label, and the test-name suffix.

#include "AT_Sublayer/Edition.h"

#include <gtest/gtest.h>

#include <string>

inline constexpr Edition kAllEditions[] = { Edition::A, Edition::B, Edition::C };

inline std::string editionLabel(Edition e)
{
    return std::string("edition ") + editionProgramName(e);
}

// The program's name, for INSTANTIATE_TEST_SUITE_P.
inline std::string editionTestName(const ::testing::TestParamInfo<Edition>& info)
{
    return editionProgramName(info.param);
}
