// Every public member of a game component that a tree leaf could call (no
// parameters; returning nothing, a bool or a bool routine) is published by
// name. The headers are read and compared with the registry, so a member
// added without its registration fails here instead of silently missing from
// trees and the editor's catalogue.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/TypeInfo.h"

namespace {

// Regular expressions and a brace counter find the members here, with no C++ parser. StripComments
// removes comments but keeps the line count, ScanHeader walks the remaining lines and yields one
// Declared per member, and Published looks that entry up among the methods of a TypeInfo. The
// first test runs this chain over the source tree and gathers the misses; the second feeds
// ScanHeader a small header written on the spot. The scan relies on the formatter's layout, with a
// class head or a member declaration starting its own line.
struct Declared {
  std::string type, member, returns, file;
  int line = 0;
};

// Newlines inside comments are kept, so the line numbers ScanHeader counts are those of the header
// itself. Each branch leaves i on the last character it consumed, and the loop's ++i steps past
// it.
std::string StripComments(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "//") == 0) {
      while (i < text.size() && text[i] != '\n') ++i;
      if (i < text.size()) out += '\n';
    } else if (text.compare(i, 2, "/*") == 0) {
      size_t end = text.find("*/", i + 2);
      // For an unterminated comment end is npos, the largest size_t, and min cuts the loop off at
      // the end of the text.
      for (size_t j = i; j < std::min(end, text.size()); ++j)
        if (text[j] == '\n') out += '\n';
      i = end == std::string::npos ? text.size() : end + 1;
    } else if (text[i] == '"') {  // string literals may hold braces
      out += text[i++];
      while (i < text.size() && text[i] != '"') {
        // A backslash takes the next character with it, so an escaped quote does not end the
        // literal.
        if (text[i] == '\\') out += text[i++];
        out += text[i++];
      }
      out += '"';
    } else {
      out += text[i];
    }
  }
  return out;
}

// The public, parameterless members of the three return shapes, per class,
// as declared in one header (clang-formatted code: one declaration a line).
std::vector<Declared> ScanHeader(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream ss;
  ss << in.rdbuf();
  std::istringstream lines(StripComments(ss.str()));
  // A class head has no semicolon on its line, which leaves out one-line forward declarations.
  static const std::regex head(R"(^\s*(class|struct)\s+(\w+)\b[^;]*$)");
  static const std::regex access(R"(^\s*(public|private|protected)\s*:)");
  // Only virtual may stand before the return type, so static members do not match. Nothing is
  // required after the parentheses: override, a semicolon or an inline body may follow.
  static const std::regex decl(
      R"(^\s*(?:virtual\s+)?(void|bool|(?:engine::)?BoolRoutine)\s+(\w+)\s*\(\s*\)\s*(?:const\s*)?)");
  // One open class body. depth is the brace count just inside it: for a class directly in one
  // namespace that is 2.
  struct Scope {
    std::string name;
    int depth;
    bool isPublic;
  };
  std::vector<Scope> scopes;
  std::vector<Declared> found;
  std::string pendingName;
  // pending lasts from a class head to its opening brace, which may come lines later when the list
  // of bases wraps.
  bool pendingPublic = false, pending = false, isTemplate = false;
  int depth = 0, lineNo = 0;
  std::string line;
  while (std::getline(lines, line)) {
    ++lineNo;
    std::smatch m;
    // Taken before this line's braces are counted, so a one-line body does not matter, while
    // statements inside a longer body sit one level deeper and are passed over.
    bool atClassLevel = !scopes.empty() && depth == scopes.back().depth;
    if (std::regex_search(line, m, std::regex(R"(^\s*template\s*<)"))) isTemplate = true;
    if (std::regex_search(line, m, head) && line.find('(') == std::string::npos) {
      pending = true;
      // An empty name still opens a scope, so the template's own members are skipped and not
      // credited to the class around it.
      pendingName = isTemplate ? std::string() : m[2].str();  // templates are never registered
      pendingPublic = m[1] == "struct";
    } else if (atClassLevel && std::regex_search(line, m, access)) {
      scopes.back().isPublic = m[1] == "public";
    } else if (atClassLevel && scopes.back().isPublic && std::regex_search(line, m, decl) &&
               !scopes.back().name.empty()) {
      found.push_back({scopes.back().name, m[2].str(), m[1].str(), file.string(), lineNo});
    }
    // A semicolon ends a templated function or alias, so that the next plain class is not taken
    // for a template.
    if (line.find(';') != std::string::npos && !pending) isTemplate = false;
    for (char c : line) {
      if (c == '{') {
        ++depth;
        if (pending) {
          scopes.push_back({pendingName, depth, pendingPublic});
          pending = false;
          isTemplate = false;
        }
      } else if (c == '}') {
        // The test comes before the decrement, since a scope's depth is the count inside its
        // braces.
        if (!scopes.empty() && scopes.back().depth == depth) scopes.pop_back();
        --depth;
      }
    }
    if (pending && line.find(';') != std::string::npos) pending = false;  // a forward declaration
  }
  return found;
}

// A method of the same name but another shape does not end the search, so a later entry can still
// match.
bool Published(const engine::TypeInfo& t, const std::string& name, const std::string& returns) {
  for (const auto& m : t.methods) {
    if (m.name != name) continue;
    if (returns == "void" && m.shape == engine::MethodShape::Void) return true;
    if (returns == "bool" &&
        (m.shape == engine::MethodShape::Bool || m.shape == engine::MethodShape::Property))
      return true;
    // The scan keeps the return type as written, with or without engine::, hence the comparison by
    // ending.
    if (returns.ends_with("BoolRoutine") && m.shape == engine::MethodShape::Routine) return true;
  }
  return false;
}

TEST(PublishedMembers, EveryCallablePublicMemberOfAGameComponentIsRegistered) {
  // The environment variable, when set, takes precedence over the path compiled in.
  const char* root = std::getenv("VANTOR_SOURCE_DIR");
  std::filesystem::path dir = std::filesystem::path(root ? root : VANTOR_SOURCE_DIR) / "vantor";
  ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
  std::vector<std::string> missing;
  int checked = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    if (entry.path().extension() != ".h") continue;
    for (const Declared& d : ScanHeader(entry.path())) {
      const engine::TypeInfo* t = engine::TypeRegistry::Find(d.type);
      // Types the registry does not know, and those of another kind, need no registration of their
      // members.
      if (!t || t->kind != engine::TypeKind::Component) continue;
      ++checked;
      if (!Published(*t, d.member, d.returns))
        missing.push_back(d.type + "." + d.member + " (" + d.returns + ", " +
                          std::filesystem::relative(d.file, dir).string() + ":" + std::to_string(d.line) +
                          ")");
    }
  }
  // Without this check a scan that matched nothing would leave missing empty and the test would
  // pass.
  EXPECT_GT(checked, 0) << "the header scan found no component members";
  std::string list;
  for (const auto& s : missing) list += "\n  " + s;
  EXPECT_TRUE(missing.empty()) << "public members not registered:" << list;
}

// The scan itself: a small header with the shapes it must and must not see.
TEST(PublishedMembers, TheHeaderScanSeesOnlyPublicParameterlessMembersOfTheThreeShapes) {
  std::filesystem::path file = std::filesystem::temp_directory_path() / "vantor_scan_probe.h";
  // The temporary stream is destroyed at the end of this statement, so the text is on disk before
  // ScanHeader opens the file.
  std::ofstream(file) << R"(#pragma once
// class Commented { public: void Nope(); };
class Probe : public engine::Behaviour {
 public:
  struct Record {
    bool inner() const { return true; }
  };
  void Go();
  bool IsReady() const { if (x) { return true; } return false; }
  virtual engine::BoolRoutine StRun() override;
  void Take(int power);
  static bool Shared();
  int Count() const;
  bool flag = false;
 private:
  void Hidden();
 public:
  /* bool Quoted(); */ void Later() {}
};
template <class T>
class Generic : public engine::Behaviour {
 public:
  void Skipped();
};
)";
  std::vector<std::string> seen;
  for (const Declared& d : ScanHeader(file)) seen.push_back(d.type + "." + d.member);
  std::filesystem::remove(file);
  // Record.inner comes first because the nested struct stands first in the class. Probe.Go after
  // it shows that closing Record returns to Probe's scope with its public access intact.
  EXPECT_EQ(seen, (std::vector<std::string>{"Record.inner", "Probe.Go", "Probe.IsReady", "Probe.StRun",
                                            "Probe.Later"}));
}

}  // namespace
