// The documentation tells the truth: --help, the manual's OPTIONS and the
// option parser name the same options, and the manual pages' EXAMPLES run
// as printed (with the output they show, where they show one).

#include <gtest/gtest.h>

#include <cstdlib>

#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "process/run_polloss.h"
#include "sweep/command/sweep_options.h"

namespace polloss_test {
namespace {

// The lines of section `name` of a man page, up to the next .SH.
std::vector<std::string> section(const std::string& page, const std::string& name) {
  std::vector<std::string> lines;
  std::istringstream in(page);
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(".SH ", 0) == 0)
      inside = line == ".SH " + name;
    else if (inside)
      lines.push_back(line);
  }
  return lines;
}

// Roff's escapes in the examples, as the reader types them.
std::string typed(std::string line) {
  const std::pair<std::string, std::string> escapes[] = {
      {"\\-", "-"}, {"\\(aq", "'"}, {"\\e", "\\"}, {"\\(dq", "\""}, {"\\&", ""}};
  for (const auto& [from, to] : escapes) {
    for (std::size_t at = line.find(from); at != std::string::npos;
         at = line.find(from, at + to.size())) {
      line.replace(at, from.size(), to);
    }
  }
  return line;
}

std::set<std::string> longOptionsIn(const std::string& text) {
  std::set<std::string> names;
  std::regex option("(^|[^-a-z])(--[a-z][a-z-]*[a-z])");
  for (std::sregex_iterator it(text.begin(), text.end(), option), end; it != end; ++it) {
    names.insert((*it)[2]);
  }
  return names;
}

TEST(SweepDocs, HelpManualAndParserNameTheSameOptions) {
  std::vector<std::string> parsed = polloss::sweepLongOptions();
  std::set<std::string> parser(parsed.begin(), parsed.end());

  // --help: the option lines (two blanks, then a dash).
  std::string helpLines;
  std::istringstream help(polloss::sweepHelpText());
  std::regex optionLine("^ +(-[a-zA-Z], )?(--[a-z-]+)");
  std::smatch match;
  for (std::string line; std::getline(help, line);) {
    if (std::regex_search(line, match, optionLine)) helpLines += match[2].str() + "\n";
  }
  EXPECT_EQ(longOptionsIn(helpLines), parser);

  // The manual: the option tags (.TP, then the line naming the option).
  std::vector<std::string> options = section(fileContents(POLLOSS_SWEEP_MAN), "OPTIONS");
  std::string tags;
  for (std::size_t i = 0; i + 1 < options.size(); ++i) {
    if (options[i] == ".TP") tags += typed(options[i + 1]) + "\n";
  }
  EXPECT_EQ(longOptionsIn(tags), parser) << tags;
  EXPECT_EQ(parser.size(), 33u) << "the parser's table itself";
}

struct Example {
  std::string commands;  // as typed, one command a line
  std::string output;    // what the page shows it printing, if anything
};

// The .EX blocks of EXAMPLES. In a block whose lines start with "$ ", those
// lines (and the indented lines that continue them) are the commands and
// the rest is their output; otherwise every line is a command.
std::vector<Example> examplesOf(const std::string& page) {
  std::vector<Example> examples;
  bool inside = false;
  bool prompted = false;
  bool continuing = false;
  for (const std::string& raw : section(page, "EXAMPLES")) {
    if (raw == ".EX") {
      examples.emplace_back();
      inside = true;
      prompted = continuing = false;
      continue;
    }
    if (raw == ".EE") inside = false;
    if (!inside) continue;
    std::string line = typed(raw);
    Example& e = examples.back();
    if (line.rfind("$ ", 0) == 0) {
      prompted = continuing = true;
      e.commands += line.substr(2) + "\n";
      continue;
    }
    continuing = continuing && line.rfind("  ", 0) == 0;
    (prompted && !continuing ? e.output : e.commands) += line + "\n";
  }
  return examples;
}

Outcome runExample(const Example& example, const std::string& dir) {
  std::string bin = POLLOSS_BINARY;
  bin.resize(bin.rfind('/'));
  Invocation inv;
  inv.argv = {"/bin/sh", "-ec",
              "cd '" + dir + "' && PATH='" + bin + "':$PATH && " + example.commands};
  inv.in = InputKind::Pipe;
  inv.out = OutputKind::Pipe;
  return runPolloss(inv);
}

// Every example runs, in order, in a directory of its own for each page
// (a later example may use the file an earlier one made), and prints what
// its page shows. A session typed at a terminal ("$ polloss" alone) is the
// one example that cannot run unattended.
TEST(SweepDocs, EveryManualExampleRunsAsPrinted) {
  int ran = 0;
  for (const char* page : {POLLOSS_MAN, POLLOSS_SWEEP_MAN}) {
    char pattern[] = "/tmp/polloss-examples-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    for (const Example& example : examplesOf(fileContents(page))) {
      if (example.commands == "polloss\n") continue;
      Outcome o = runExample(example, pattern);
      EXPECT_EQ(o.exitCode, 0) << page << ":\n" << example.commands << o.describe();
      if (!example.output.empty()) {
        EXPECT_EQ(o.out, example.output) << example.commands;
      }
      ++ran;
    }
    std::string clean = std::string("rm -rf '") + pattern + "'";
    EXPECT_EQ(system(clean.c_str()), 0);
  }
  EXPECT_GE(ran, 5);
}

}  // namespace
}  // namespace polloss_test
