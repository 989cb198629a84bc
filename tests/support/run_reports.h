#pragma once
// The run report of a program run (--report json): read from its stdout,
// and compared without the one figure that is the machine's own.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/program_runner.h"

namespace ww::test {

// The report of a run that must have ended well and printed one JSON object.
inline nlohmann::json JsonReport(const RunResult& r) {
    EXPECT_EQ(r.status, 0) << r.output;
    auto report = nlohmann::json::parse(r.standardOutput, nullptr, false);
    EXPECT_TRUE(report.is_object()) << "stdout is not one JSON object: " << r.standardOutput;
    return report;
}

// Everything but the machine's own timing.
inline nlohmann::json WithoutWallTime(nlohmann::json report) {
    report.erase("wall_seconds");
    return report;
}

}  // namespace ww::test
