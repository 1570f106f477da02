// What makes polloss-sweep trustworthy: over a grid of a few hundred points
// and both sense relations, its table shows exactly the fields that polloss
// prints for the same passes, and every CSV value reads back to the 32-bit
// result of the loss model.
#include <gtest/gtest.h>

#include <charconv>
#include <sstream>
#include <string>
#include <vector>

#include "support/float_bits.h"

#include "base/fatal_error.h"
#include "calc/loss_model.h"
#include "console/number_conversion.h"
#include "process/run_polloss.h"

namespace polloss_test {
namespace {

const std::vector<std::string> kGrid = {POLLOSS_SWEEP_BINARY, "--xmit", "0:9:0.5", "--recr",
                                        "-1:8:0.5"};

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

Outcome runSweep(const std::string& format) {
  Invocation inv;
  inv.argv = kGrid;
  inv.argv.push_back("--format");
  inv.argv.push_back(format);
  return runPolloss(inv);
}

std::vector<std::string> fieldsAfter(const std::string& text, const std::string& label) {
  std::vector<std::string> fields;
  for (std::size_t at = text.find(label); at != std::string::npos; at = text.find(label, at + 1)) {
    fields.push_back(text.substr(at + label.size(), 7));
  }
  return fields;
}

struct TableRow {
  std::string xmit, recr, senses, minField, maxField;
};

TEST(SweepCrossCheck, TableFieldsAreWhatPollossPrints) {
  Outcome sweep = runSweep("table");
  ASSERT_EQ(sweep.exitCode, 3) << "0/0 with opposite senses is degenerate";
  std::vector<std::string> lines = linesOf(sweep.out);
  ASSERT_EQ(lines.size(), 1u + 19u * 19u * 2u);

  std::vector<TableRow> fed;
  std::string dialogue;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    TableRow row;
    std::istringstream words(line);
    words >> row.xmit >> row.recr >> row.senses;
    row.maxField = line.substr(line.size() - 7);
    row.minField = line.substr(line.size() - 7 - 15, 7);
    // polloss stops at a sum that is not positive and ends at a degenerate
    // factor: those rows cannot be fed to it in one session.
    if (std::stof(row.xmit) + std::stof(row.recr) <= 0) continue;
    if (row.minField.find_first_of("in") != std::string::npos ||
        row.maxField.find_first_of("in") != std::string::npos) {
      continue;
    }
    dialogue += row.xmit + "," + row.recr + "\nRI\n" + (row.senses == "same" ? "RI" : "LE") + "\n";
    fed.push_back(row);
  }
  ASSERT_GT(fed.size(), 600u);
  Invocation inv;
  inv.input = dialogue + "0,0\n";
  Outcome polloss = runPolloss(inv);
  ASSERT_EQ(polloss.exitCode, 0) << polloss.err;
  std::vector<std::string> minFields = fieldsAfter(polloss.out, "Minimum Loss (dB) = ");
  std::vector<std::string> maxFields = fieldsAfter(polloss.out, "Maximum Loss (dB) = ");
  ASSERT_EQ(minFields.size(), fed.size());
  ASSERT_EQ(maxFields.size(), fed.size());
  for (std::size_t i = 0; i < fed.size(); ++i) {
    EXPECT_EQ(fed[i].minField, minFields[i])
        << fed[i].xmit << "/" << fed[i].recr << " " << fed[i].senses;
    EXPECT_EQ(fed[i].maxField, maxFields[i])
        << fed[i].xmit << "/" << fed[i].recr << " " << fed[i].senses;
  }
}

float convertedText(const std::string& text) {
  return polloss::convertNumberToken(text.data(), text.data() + text.size()).value;
}

// The CSV text of one loss, checked against the model's value or its error.
void expectLoss(const std::string& text, float expected, int failure, const std::string& where) {
  if (failure == 6202) {
    EXPECT_EQ(text, "-inf") << where;
  } else if (failure == 6201) {
    EXPECT_EQ(text, "nan") << where;
  } else {
    float value = 0;
    auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    ASSERT_TRUE(error == std::errc() && stop == text.data() + text.size()) << where << text;
    EXPECT_EQ(testsupport::bitsOf(value), testsupport::bitsOf(expected)) << where << text;
  }
}

TEST(SweepCrossCheck, CsvValuesReadBackToTheModelsFloats) {
  Outcome sweep = runSweep("csv");
  std::vector<std::string> lines = linesOf(sweep.out);
  ASSERT_EQ(lines.size(), 1u + 19u * 19u * 2u) << sweep.describe();
  int degenerate = 0;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::vector<std::string> f;
    std::istringstream fields(lines[i]);
    for (std::string field; std::getline(fields, field, ',');) f.push_back(field);
    ASSERT_EQ(f.size(), 5u) << lines[i];
    polloss::SenseCode recrSense = f[2] == "same" ? 0x4952 : 0x454C;
    float xmit = convertedText(f[0]), recr = convertedText(f[1]);
    // computeLossBounds raises for the first bad factor only; the second
    // is then checked through the factor itself.
    polloss::LossFactors factors = polloss::computeLossFactors(xmit, recr, 0x4952, recrSense);
    auto errorOf = [](float factor) {
      try {
        polloss::factorToDb(factor);
        return 0;
      } catch (const polloss::FatalError& error) {
        return error.mathNumber;
      }
    };
    int minFailure = errorOf(factors.factorPlus), maxFailure = errorOf(factors.factorMinus);
    if (minFailure == 0 && maxFailure == 0) {
      polloss::LossBounds bounds = polloss::computeLossBounds(xmit, recr, 0x4952, recrSense);
      expectLoss(f[3], bounds.minLossDb, 0, lines[i]);
      expectLoss(f[4], bounds.maxLossDb, 0, lines[i]);
    } else {
      ++degenerate;
      EXPECT_THROW(polloss::computeLossBounds(xmit, recr, 0x4952, recrSense), polloss::FatalError);
      expectLoss(f[3], minFailure ? 0 : polloss::factorToDb(factors.factorPlus), minFailure,
                 lines[i]);
      expectLoss(f[4], maxFailure ? 0 : polloss::factorToDb(factors.factorMinus), maxFailure,
                 lines[i]);
    }
  }
  EXPECT_GT(degenerate, 0) << "the grid holds 0/0 with opposite senses";
}

}  // namespace
}  // namespace polloss_test
