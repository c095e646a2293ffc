#pragma once
// Runs `game describe TYPE` as the command line does and checks each listed field's default
// and each operation against what the output prints.
#include <gtest/gtest.h>

#include "support/run_game.h"

#include <cstdio>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace game::testing {

inline std::string describe_output(const std::string& type) {
  const testing_support::GameRun r = testing_support::run_game("describe " + type);
  EXPECT_EQ(r.code, 0) << r.out;
  return r.out;
}

struct DescribedType {
  const char* type;
  std::vector<std::pair<std::string, std::string>> fields;  // name, default as printed, in order
  std::vector<std::string> ops;
};

// Every field in the order given, each with its default, and every operation.
inline void expect_described(const DescribedType& e) {
  SCOPED_TRACE(e.type);
  const std::string out = describe_output(e.type);
  size_t at = 0;
  for (const auto& [field, value] : e.fields) {
    const std::string escaped = std::regex_replace(value, std::regex(R"([\[\].*+?()|{}^$\\/])"), R"(\$&)");
    const std::regex line("\\n  " + field + " +[^\\n]* default " + escaped + "(\\n|  )");
    std::smatch m;
    const std::string rest = out.substr(at);
    ASSERT_TRUE(std::regex_search(rest, m, line)) << field << " = " << value << " in order, in:\n" << out;
    at += size_t(m.position(0)) + 1;
  }
  for (const std::string& op : e.ops) EXPECT_NE(out.find("\n  " + op + " "), std::string::npos) << op << " in:\n" << out;
}

}  // namespace game::testing
