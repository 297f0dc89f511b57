// The programs' own documentation against what they do: the options each program's --help
// lists, the options its manual page describes and the options its bash completion offers are
// the same set; the manual pages format without a warning; the Debian package's copyright names
// the licence the build puts into the metainfo.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "support/harness.h"
#include "support/xsession.h"

namespace {

using Options = std::set<std::string>;

std::string Join(const Options& options) {
    std::string text;
    for (const std::string& o : options)
        text += (text.empty() ? "" : " ") + o;
    return text;
}

// The option name at `at` of `text` ("--" and a lower-case letter, then letters and dashes;
// in a manual page each dash is written "\\-"), or "" when none starts there.
std::string LongOptionAt(const std::string& text, size_t at, const std::string& dash) {
    if (text.compare(at, 2 * dash.size(), dash + dash) != 0) return "";
    std::string name = "--";
    size_t i = at + 2 * dash.size();
    while (i < text.size()) {
        if (text[i] >= 'a' && text[i] <= 'z') {
            name += text[i++];
        } else if (name.size() > 2 && text.compare(i, dash.size(), dash) == 0) {
            name += '-';
            i += dash.size();
        } else {
            break;
        }
    }
    return name.size() > 2 ? name : "";
}

// The long options of a --help text: the lines that start, indented, with an option.
Options HelpOptions(const std::string& help) {
    Options options;
    std::istringstream in(help);
    for (std::string l; std::getline(in, l);) {
        const size_t first = l.find_first_not_of(' ');
        if (first == 0 || first == std::string::npos) continue;
        const std::string name = LongOptionAt(l, first, "-");
        if (!name.empty()) options.insert(name);
    }
    return options;
}

// The long options a manual page describes: the tags (the line after each .TP) of its OPTIONS
// section.
Options ManOptions(const std::string& page) {
    Options options;
    std::istringstream in(page);
    bool inOptions = false, tag = false;
    for (std::string l; std::getline(in, l);) {
        if (l.rfind(".SH", 0) == 0) inOptions = l == ".SH OPTIONS";
        if (!inOptions) continue;
        if (tag)
            for (size_t at = l.find("\\-\\-"); at != std::string::npos;
                 at = l.find("\\-\\-", at + 1)) {
                const std::string name = LongOptionAt(l, at, "\\-");
                if (!name.empty()) options.insert(name);
            }
        tag = l == ".TP";
    }
    return options;
}

// What the program's bash completion offers after "PROGRAM --".
Options CompletionOptions(const std::string& program, const std::string& function) {
    std::string script = "source '" + std::string(VORN_SOURCE_DIR) + "/dist/completion/" + program +
                         "'; COMP_WORDS=(" + program + " --); COMP_CWORD=1; " + function +
                         "; printf '%s\\n' \"${COMPREPLY[@]}\"";
    std::string out;
    EXPECT_EQ(RunProgram({FindProgram("bash"), "-c", script}, "", {}, &out), 0);
    Options options;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);)
        if (!l.empty()) options.insert(l);
    return options;
}

TEST(Docs, HelpManualPageAndCompletionListTheSameOptions) {
    const struct {
        const char* program;
        const char* function; // the completion's function
    } programs[] = {{"vorn", "_vorn"}, {"vorn-headless", "_vorn_headless"}};
    for (const auto& p : programs) {
        SCOPED_TRACE(p.program);
        std::string help;
        ASSERT_EQ(RunProgram({BuildDir() + "/" + p.program, "--help"}, "", {}, &help), 0);
        Options fromHelp = HelpOptions(help);
        EXPECT_GE(fromHelp.size(), 3u) << help;
        std::string page = ReadWholeFile(BuildDir() + "/man/" + p.program + ".6");
        ASSERT_FALSE(page.empty());
        EXPECT_EQ(Join(ManOptions(page)), Join(fromHelp)) << "manual page against --help";
        EXPECT_EQ(Join(CompletionOptions(p.program, p.function)), Join(fromHelp))
            << "bash completion against --help";
    }
}

// man-db's own check, the one lintian runs on a package's pages: no groff warning.
TEST(Docs, ManualPagesFormatWithoutWarnings) {
    std::string man = FindProgram("man");
    ASSERT_FALSE(man.empty()) << "man missing (scripts/deps: man-db)";
    for (const char* page : {"vorn", "vorn-headless"}) {
        std::string out, err;
        EXPECT_EQ(RunProgram({man, "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z",
                              BuildDir() + "/man/" + page + ".6"},
                             "", {"LC_ALL=C.UTF-8", "MANROFFSEQ=", "MANWIDTH=80"}, &out, &err),
                  0)
            << page;
        EXPECT_EQ(err, "") << page;
        EXPECT_FALSE(out.empty()) << page;
    }
}

// The licence of the project's own files in debian/copyright is the build's setting.
TEST(Docs, DebianCopyrightNamesTheProjectLicence) {
    std::string copyright = ReadWholeFile(std::string(VORN_SOURCE_DIR) + "/debian/copyright");
    // The paragraph of the project's own files: "Files: *", its copyright, its licence.
    const std::string head = "\nFiles: *\nCopyright: ";
    const size_t files = copyright.find(head);
    ASSERT_NE(files, std::string::npos) << copyright;
    const size_t licence = copyright.find("\nLicense: ", copyright.find('\n', files + head.size()));
    ASSERT_EQ(licence, copyright.find('\n', files + head.size())) << copyright;
    const size_t from = licence + 10;
    const std::string name = copyright.substr(from, copyright.find('\n', from) - from);
    EXPECT_EQ(name, VORN_PROJECT_LICENSE);
}

} // namespace
