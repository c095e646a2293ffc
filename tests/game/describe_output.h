#pragma once
// Runs `game describe TYPE` as the command line does and checks each listed field's default
// and each operation against what the output prints.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace game::testing {

inline std::string describe_output(const std::string& type) {
  const std::string cmd = std::string(GAME_BINARY_DIR) + "/game describe " + type + " 2>&1";
  std::string out;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  EXPECT_EQ(::pclose(p), 0) << out;
  return out;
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
