// The cases of a parameterised test, named by their `name` field. Including
// this header gives every case record with a `name` (in the test file's
// anonymous namespace) a printer that shows the name instead of the record's
// bytes, and `case_name` names each instance after its case:
//   INSTANTIATE_TEST_SUITE_P(Cases, Suite, testing::Values(...), case_name);
// gives tests called Cases/Suite.Test/TheCaseName.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

// The one anonymous namespace of the including test file, where its case
// records live, so that GoogleTest finds this printer by argument-dependent
// lookup; being constrained, it is preferred to GoogleTest's own.
namespace {

template <typename Case>
requires requires(const Case& c) {
    std::string{c.name};
}
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

struct CaseName {
    template <typename Case>
    std::string operator()(const testing::TestParamInfo<Case>& instance) const {
        return instance.param.name;
    }
};
constexpr CaseName case_name{};

}  // namespace
