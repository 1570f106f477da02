// The README's worked examples run as printed: the calculator's session at a
// pseudo-terminal, and every shell transcript (its "$ " lines and the output
// they show) of the README and of docs/, with the programs, the header, the
// library and its pkg-config file installed under a temporary prefix, as
// `make install` puts them.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "process/run_polloss.h"

namespace polloss_test {
namespace {

// An indented block of the README (its lines without the four blanks), and
// the file it holds when the paragraph before it ends in "`NAME`:".
struct Block {
  std::vector<std::string> lines;
  std::string fileName;
};

//   fileNamed("A program, `demo.c`:") -> "demo.c"    fileNamed("Run it:") -> ""
std::string fileNamed(const std::string& line) {
  if (line.size() < 4 || line.compare(line.size() - 2, 2, "`:") != 0) return "";
  std::size_t open = line.rfind('`', line.size() - 3);
  return open == std::string::npos ? "" : line.substr(open + 1, line.size() - open - 3);
}

std::vector<Block> blocksOf(const std::string& markdown) {
  std::vector<Block> blocks;
  std::istringstream in(markdown);
  std::string paragraphEnd;
  bool blankBefore = true;
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    bool indented = line.rfind("    ", 0) == 0;
    if (indented && (inside || blankBefore)) {
      if (!inside) blocks.push_back({{}, fileNamed(paragraphEnd)});
      inside = true;
      blocks.back().lines.push_back(line.substr(4));
    } else if (line.empty()) {
      if (inside) blocks.back().lines.emplace_back();
    } else {
      inside = false;
      paragraphEnd = line;
    }
    blankBefore = line.empty();
  }
  for (Block& block : blocks) {
    while (!block.lines.empty() && block.lines.back().empty()) block.lines.pop_back();
  }
  return blocks;
}

std::string readme() { return fileContents(std::string(POLLOSS_SOURCE_DIR) + "/README.md"); }

// --- The calculator's session -------------------------------------------------

// What a terminal shows for `bytes`: CR goes back to the start of the line,
// LF to the start of the next, and any other byte is written over what the
// line holds there. Blanks at a line's end and empty lines at the end are
// not shown.
std::vector<std::string> screenOf(const std::string& bytes) {
  std::vector<std::string> lines(1);
  std::size_t column = 0;
  for (char c : bytes) {
    if (c == '\r' || c == '\n') {
      if (c == '\n') lines.emplace_back();
      column = 0;
      continue;
    }
    std::string& line = lines.back();
    if (line.size() <= column) line.resize(column + 1, ' ');
    line[column++] = c;
  }
  for (std::string& line : lines) line.erase(line.find_last_not_of(' ') + 1);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

const std::string* const kPrompts[] = {&kAxialPrompt, &kXmitPrompt, &kRecrPrompt};

std::size_t promptsIn(const std::string& transcript) {
  std::size_t count = 0;
  for (const std::string* prompt : kPrompts) {
    for (std::size_t at = transcript.find(*prompt); at != std::string::npos;
         at = transcript.find(*prompt, at + 1)) {
      ++count;
    }
  }
  return count;
}

// Reads the terminal until it has shown `count` prompts; false when it
// stays silent for 5 s before that.
bool waitForPrompts(TerminalSession& session, std::size_t count) {
  while (promptsIn(session.transcript()) < count) {
    std::size_t before = session.transcript().size();
    session.readUntilLength(before + 1);
    if (session.transcript().size() == before) return false;
  }
  return true;
}

// The session that starts "$ polloss" is typed at a terminal: on each line
// that starts with a prompt, what follows the prompt is typed once the
// prompt is shown, and the terminal's echo of it is part of the screen.
TEST(ReadmeExamples, TheCalculatorsSessionRunsAtATerminal) {
  std::vector<std::string> session;
  for (const Block& block : blocksOf(readme())) {
    if (!block.lines.empty() && block.lines[0] == "$ polloss") session = block.lines;
  }
  ASSERT_FALSE(session.empty()) << "no \"$ polloss\" session in the README";
  std::vector<std::string> expected(session.begin() + 1, session.end());

  TerminalSession s;
  ASSERT_TRUE(s.started());
  std::string screen;
  std::size_t seen = 0;
  std::size_t typed = 0;
  for (const std::string& line : expected) {
    for (const std::string* prompt : kPrompts) {
      if (line.rfind(*prompt, 0) != 0 || line.size() == prompt->size()) continue;
      ASSERT_TRUE(waitForPrompts(s, ++typed)) << s.describe();
      screen += s.transcript().substr(seen);
      seen = s.transcript().size();
      std::string answer = line.substr(prompt->size());
      s.type(answer + "\n");
      screen += answer + "\r\n";
    }
  }
  s.drain();
  s.finish();
  screen += s.transcript().substr(seen);
  ASSERT_FALSE(s.timedOut()) << s.describe();
  EXPECT_GE(typed, 4u) << "the session types two passes' answers at least";
  EXPECT_EQ(screenOf(screen), expected) << printable(screen);
  EXPECT_EQ(s.err(), "");
  EXPECT_EQ(s.exitCode(), 0) << s.describe();
}

// --- Shell transcripts ------------------------------------------------------------

struct Command {
  std::string text;    // as typed, continuation and here-document lines included
  std::string output;  // the lines the README shows after it
};

// The word that ends a here-document the line starts, or "".
//   hereDocumentEnd("cat > a.csv <<'EOF'") -> "EOF"    hereDocumentEnd("ls") -> ""
std::string hereDocumentEnd(const std::string& line) {
  std::size_t at = line.find("<<");
  if (at == std::string::npos) return "";
  std::string word = line.substr(at + 2);
  word.erase(0, word.find_first_not_of(" -"));
  if (!word.empty() && (word[0] == '\'' || word[0] == '"')) {
    return word.substr(1, word.find(word[0], 1) - 1);
  }
  return word.substr(0, word.find(' '));
}

std::vector<Command> commandsOf(const std::vector<std::string>& lines) {
  std::vector<Command> commands;
  std::string endOfDocument;
  bool continued = false;
  for (const std::string& line : lines) {
    if (!endOfDocument.empty()) {
      commands.back().text += line + "\n";
      if (line == endOfDocument) endOfDocument.clear();
      continue;
    }
    bool command = line.rfind("$ ", 0) == 0;
    if (command || continued) {
      if (command) commands.push_back({"", ""});
      commands.back().text += (command ? line.substr(2) : line) + "\n";
      endOfDocument = hereDocumentEnd(line);
      continued = !line.empty() && line.back() == '\\';
    } else if (!commands.empty()) {
      commands.back().output += line + "\n";
    }
  }
  return commands;
}

TEST(ReadmeExamples, TheTranscriptReaderTakesEachCommandWithItsOutput) {
  std::vector<Command> commands =
      commandsOf({"$ cat > a.csv <<'EOF'", "x,y", "$ not a command", "EOF", "$ sort a.csv | \\",
                  "  head -1", "x,y", "", "$ true", "$ echo done", "done"});
  ASSERT_EQ(commands.size(), 4u);
  EXPECT_EQ(commands[0].text, "cat > a.csv <<'EOF'\nx,y\n$ not a command\nEOF\n");
  EXPECT_EQ(commands[0].output, "");
  EXPECT_EQ(commands[1].text, "sort a.csv | \\\n  head -1\n");
  EXPECT_EQ(commands[1].output, "x,y\n\n");
  EXPECT_EQ(commands[2].output, "");
  EXPECT_EQ(commands[3].output, "done\n");
  EXPECT_EQ(fileNamed("A program, `demo.c`:"), "demo.c");
  EXPECT_EQ(fileNamed("Built with `cc`, and run:"), "");
}

Outcome runShell(const std::string& script) {
  Invocation inv;
  inv.argv = {"/bin/sh", "-ec", script};
  inv.in = InputKind::Pipe;
  inv.out = OutputKind::Pipe;
  inv.timeoutMs = 120000;
  return runPolloss(inv);
}

std::string shellQuoted(const std::string& text) { return "'" + text + "'"; }

// The output the README shows ends with the command's last line; the blank
// lines that end a block are not part of it.
std::string withoutTrailingBlankLines(std::string text) {
  while (text.size() >= 2 && text.compare(text.size() - 2, 2, "\n\n") == 0) text.pop_back();
  return text;
}

// Runs the transcripts of the document at `path` in order, in `run` (a
// later one may use a file an earlier one made), after writing there every
// block that names its file; `setup` starts each command's script. Returns
// how many commands ran.
int runTranscriptsOf(const std::string& path, const std::string& run, const std::string& setup) {
  int ran = 0;
  for (const Block& block : blocksOf(fileContents(path))) {
    if (!block.fileName.empty()) {
      std::string script =
          "cat > " + shellQuoted(run + "/" + block.fileName) + " <<'END_OF_FILE'\n";
      for (const std::string& line : block.lines) script.append(line).append("\n");
      Outcome write = runShell(script.append("END_OF_FILE\n"));
      EXPECT_EQ(write.exitCode, 0) << write.describe();
      continue;
    }
    if (block.lines.empty() || block.lines[0] == "$ polloss") continue;
    for (const Command& command : commandsOf(block.lines)) {
      Outcome o = runShell(setup + "cd " + shellQuoted(run) + "\n" + command.text);
      EXPECT_EQ(o.exitCode, 0) << path << ":\n" << command.text << o.describe();
      EXPECT_EQ(o.out, withoutTrailingBlankLines(command.output)) << path << ":\n"
                                                                  << command.text << o.err;
      ++ran;
    }
  }
  return ran;
}

// Every transcript of the README and of the documents in docs/, each
// document in a directory of its own. A compiler wrapper adds this build's
// sanitizer flags, which a program linked with an instrumented library
// needs.
TEST(ReadmeExamples, EveryShellTranscriptRunsAsShown) {
  std::string work = makeTempDirectory("polloss-readme");
  ASSERT_FALSE(work.empty());
  std::string prefix = work + "/prefix";
  std::string tools = work + "/tools";
  Outcome install =
      runShell("mkdir " + shellQuoted(tools) + " && cmake --install " +
               shellQuoted(POLLOSS_BUILD_DIR) + " --prefix " + shellQuoted(prefix) + " >/dev/null");
  ASSERT_EQ(install.exitCode, 0) << install.describe();
  const char* flags = POLLOSS_CONSUMER_FLAGS;
  if (*flags != '\0') {
    Outcome wrapper =
        runShell(R"(printf '#!/bin/sh\nexec /usr/bin/cc %s "$@"\n' )" + shellQuoted(flags) + " > " +
                 shellQuoted(tools + "/cc") + " && chmod +x " + shellQuoted(tools + "/cc"));
    ASSERT_EQ(wrapper.exitCode, 0) << wrapper.describe();
  }
  std::string setup = "unset LD_LIBRARY_PATH\nexport PATH=" + shellQuoted(prefix + "/bin") + ":" +
                      shellQuoted(tools) + R"(:"$PATH" PKG_CONFIG_PATH="$(dirname "$(find )" +
                      shellQuoted(prefix) + R"sh( -name polloss.pc)")" CMAKE_PREFIX_PATH=)sh" +
                      shellQuoted(prefix) + "\n";

  std::vector<std::string> documents = {std::string(POLLOSS_SOURCE_DIR) + "/README.md"};
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(POLLOSS_SOURCE_DIR) + "/docs")) {
    if (entry.path().extension() == ".md") documents.push_back(entry.path().string());
  }
  std::vector<int> ran;
  for (std::size_t i = 0; i < documents.size(); ++i) {
    std::string run = work + "/run" + std::to_string(i);
    ASSERT_EQ(runShell("mkdir " + shellQuoted(run)).exitCode, 0);
    ran.push_back(runTranscriptsOf(documents[i], run, setup));
  }
  EXPECT_GE(ran[0], 4) << "the README's sweep and library transcripts";
  EXPECT_GE(documents.size(), 2u) << "the documents in docs/";
  EXPECT_EQ(runShell("rm -rf " + shellQuoted(work)).exitCode, 0);
}

}  // namespace
}  // namespace polloss_test
