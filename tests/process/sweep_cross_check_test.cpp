// What makes polloss-sweep trustworthy, checked against the real polloss
// binary: over a grid of a few hundred points and both sense relations, and
// over a list that spells the senses as words, its table shows exactly the
// fields that polloss prints for the same passes, its CSV values round to
// them, and a row where it writes -inf (a zero factor's limit, a null) is
// one where polloss stops with the math error of that zero. The values of
// those rows are checked against the library's limits bit for bit in
// sweep_states_cross_check_test.cpp (a program linked with the library).
#include <gtest/gtest.h>

#include <charconv>
#include <sstream>
#include <string>
#include <vector>

#include "console/fixed_field.h"
#include "process/run_sweep.h"

namespace polloss_test {
namespace {

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> fieldsAfter(const std::string& text, const std::string& label) {
  std::vector<std::string> fields;
  for (std::size_t at = text.find(label); at != std::string::npos; at = text.find(label, at + 1)) {
    fields.push_back(text.substr(at + label.size(), 7));
  }
  return fields;
}

// Where a table's 7-column loss field starts: right-aligned under its heading.
std::size_t lossFieldAt(const std::string& heading, const std::string& name) {
  return heading.find(name) + name.size() - 7;
}

// One pass as polloss takes it, and what the sweep showed for it.
struct Pass {
  std::string xmit, recr, xmitCode, recrCode;
  std::string tableMin, tableMax;  // the sweep table's 7-column fields
  std::string csvMin, csvMax;      // the sweep's CSV values
};

// The CSV value as the 7.2 field polloss prints for the same float.
std::string fieldOf(const std::string& csvValue) {
  float value = 0;
  auto [stop, error] = std::from_chars(csvValue.data(), csvValue.data() + csvValue.size(), value);
  if (error != std::errc() || stop != csvValue.data() + csvValue.size()) return "bad " + csvValue;
  return polloss::formatFixed(value, 7, 2);
}

// Feeds every pass to polloss in one session and compares its fields with
// the sweep's, for the passes polloss can take in one session (a sum that
// is not positive stops it, a degenerate factor ends it).
void expectPollossAgrees(const std::vector<Pass>& passes) {
  std::string dialogue;
  std::vector<const Pass*> fed;
  for (const Pass& p : passes) {
    if (std::stof(p.xmit) + std::stof(p.recr) <= 0) continue;
    if (p.csvMin == "-inf" || p.csvMin == "nan" || p.csvMax == "-inf" || p.csvMax == "nan")
      continue;
    dialogue += p.xmit + "," + p.recr + "\n" + p.xmitCode + "\n" + p.recrCode + "\n";
    fed.push_back(&p);
  }
  ASSERT_GT(fed.size(), passes.size() / 2);
  Invocation inv;
  inv.input = dialogue + "0,0\n";
  Outcome polloss = runPolloss(inv);
  ASSERT_EQ(polloss.exitCode, 0) << polloss.err;
  std::vector<std::string> minFields = fieldsAfter(polloss.out, "Minimum Loss (dB) = ");
  std::vector<std::string> maxFields = fieldsAfter(polloss.out, "Maximum Loss (dB) = ");
  ASSERT_EQ(minFields.size(), fed.size());
  ASSERT_EQ(maxFields.size(), fed.size());
  for (std::size_t i = 0; i < fed.size(); ++i) {
    const Pass& p = *fed[i];
    std::string where = p.xmit + "/" + p.recr + " " + p.xmitCode + "/" + p.recrCode;
    EXPECT_EQ(p.tableMin, minFields[i]) << where;
    EXPECT_EQ(p.tableMax, maxFields[i]) << where;
    EXPECT_EQ(fieldOf(p.csvMin), minFields[i]) << where;
    EXPECT_EQ(fieldOf(p.csvMax), maxFields[i]) << where;
  }
}

// A row where polloss's model has no finite loss: polloss, given that pass
// alone, stops with status 3 and the math error of the first bad factor
// (-inf: zero, SING; nan: DOMAIN), where the sweep writes the limit.
void expectPollossStops(const Pass& p) {
  Invocation inv;
  inv.input = p.xmit + "," + p.recr + "\n" + p.xmitCode + "\n" + p.recrCode + "\n0,0\n";
  Outcome polloss = runPolloss(inv);
  std::string where = p.xmit + "/" + p.recr + " " + p.xmitCode + "/" + p.recrCode;
  EXPECT_EQ(polloss.exitCode, 3) << where << polloss.describe();
  const std::string& first = p.csvMin == "-inf" || p.csvMin == "nan" ? p.csvMin : p.csvMax;
  EXPECT_NE(polloss.err.find(first == "-inf" ? "SING error" : "DOMAIN error"), std::string::npos)
      << where << polloss.describe();
}

TEST(SweepCrossCheck, AGridIsWhatPollossPrintsAndALimitWherePollossStops) {
  std::vector<std::string> grid = {"--xmit", "0:9:0.5", "--recr", "0:8.5:0.5"};
  std::vector<std::string> table = grid;
  std::vector<std::string> csv = grid;
  table.insert(table.end(), {"-f", "table"});
  csv.insert(csv.end(), {"-f", "csv"});
  Outcome tableRun = runSweep(table);
  Outcome csvRun = runSweep(csv);
  ASSERT_EQ(tableRun.exitCode, 0) << "0/0 with opposite senses is a limit, not a failure";
  ASSERT_EQ(csvRun.exitCode, 0) << csvRun.describe();
  EXPECT_EQ(csvRun.err, "");
  std::vector<std::string> tableLines = linesOf(tableRun.out);
  std::vector<std::string> csvLines = linesOf(csvRun.out);
  ASSERT_EQ(tableLines.size(), 1u + 19u * 18u * 2u);
  ASSERT_EQ(csvLines.size(), tableLines.size());
  std::size_t minAt = lossFieldAt(tableLines[0], "Min Loss (dB)");
  std::size_t maxAt = lossFieldAt(tableLines[0], "Max Loss (dB)");
  std::vector<Pass> passes;
  int limits = 0;
  for (std::size_t i = 1; i < csvLines.size(); ++i) {
    std::vector<std::string> f = polloss_test::splitCsvLine(csvLines[i]);
    ASSERT_EQ(f.size(), 6u) << csvLines[i];
    const std::string& line = tableLines[i];
    Pass p{f[0],
           f[1],
           "RI",
           f[2] == "same" ? "RI" : "LE",
           line.substr(minAt, 7),
           line.substr(maxAt, 7),
           f[3],
           f[4]};
    EXPECT_NE(f[5], "degenerate") << csvLines[i];
    EXPECT_NE(f[3], "nan") << csvLines[i];
    EXPECT_NE(f[4], "nan") << csvLines[i];
    if (f[3] == "-inf" || f[4] == "-inf") {
      ++limits;
      EXPECT_EQ(f[5], "xpol_null") << csvLines[i];
      if (std::stof(p.xmit) + std::stof(p.recr) > 0) expectPollossStops(p);
    }
    passes.push_back(p);
  }
  EXPECT_GT(limits, 0) << "the grid holds 0/0 with opposite senses (polloss ends there)";
  expectPollossAgrees(passes);

  // A zero factor at a positive sum, where polloss itself stops.
  Outcome zero = runSweep({"-x", "9.542425", "-r", "9.542425", "-s", "opposite", "-f", "csv"});
  ASSERT_EQ(zero.exitCode, 0) << zero.describe();
  EXPECT_EQ(zero.out,
            "xmit_ar_db,recr_ar_db,senses,min_loss_db,max_loss_db,note\n"
            "9.542425,9.542425,opposite,-1.9382004,-inf,xpol_null\n");
  std::vector<std::string> f = polloss_test::splitCsvLine(linesOf(zero.out).at(1));
  ASSERT_EQ(f.size(), 6u);
  expectPollossStops({f[0], f[1], "RI", "LE", "", "", f[3], f[4]});
}

// Sense words of any spelling mean a hand; polloss compares its two codes,
// so each hand is fed to it as RI or LE.
TEST(SweepCrossCheck, AListOfHandednessWordsIsWhatPollossPrintsForTheSameRelation) {
  const char* right[] = {"R", "rh", "RHCP", "Ri", "right"};
  const char* left[] = {"l", "LH", "lhcp", "LE", "LEFT"};
  std::string list = "link,xmit_sense,recr_ar_db,recr_sense,xmit_ar_db\n";
  int n = 0;
  for (double xmit = 0.25; xmit < 12; xmit += 1.5) {
    for (double recr = 0.5; recr < 12; recr += 1.25) {
      const char* xs = n % 3 == 0 ? left[n % 5] : right[n % 5];
      const char* rs = n % 2 == 0 ? left[(n / 2) % 5] : right[(n / 3) % 5];
      list += "l" + std::to_string(n++) + "," + xs + "," + std::to_string(recr) + "," + rs + "," +
              std::to_string(xmit) + "\n";
    }
  }
  Outcome tableRun = runSweep({"-i", "-", "-f", "table"}, list);
  Outcome csvRun = runSweep({"-i", "-", "-f", "csv"}, list);
  ASSERT_EQ(csvRun.exitCode, 0) << csvRun.describe();
  std::vector<std::string> tableLines = linesOf(tableRun.out);
  std::vector<std::string> csvLines = linesOf(csvRun.out);
  ASSERT_EQ(csvLines.size(), static_cast<std::size_t>(n) + 1);
  ASSERT_EQ(tableLines.size(), csvLines.size());
  std::size_t minAt = lossFieldAt(tableLines[0], "Min Loss (dB)");
  std::size_t maxAt = lossFieldAt(tableLines[0], "Max Loss (dB)");
  std::vector<Pass> passes;
  for (std::size_t i = 1; i < csvLines.size(); ++i) {
    std::vector<std::string> f = polloss_test::splitCsvLine(csvLines[i]);
    ASSERT_EQ(f.size(), 8u) << csvLines[i];
    EXPECT_EQ(f[7], "l" + std::to_string(i - 1)) << "the link name is carried through";
    const std::string& line = tableLines[i];
    passes.push_back({f[0], f[1], f[2] == "RHCP" ? "RI" : "LE", f[3] == "RHCP" ? "RI" : "LE",
                      line.substr(minAt, 7), line.substr(maxAt, 7), f[4], f[5]});
  }
  expectPollossAgrees(passes);
}

}  // namespace
}  // namespace polloss_test
