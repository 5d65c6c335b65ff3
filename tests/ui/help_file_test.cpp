// The bundled help file against the program: every topic the program passes is there,
// and every topic there shows without a fatal box error.
#include "model/model.h"
#include "substance/substance.h"
#include "tests/ui/help_support.h"
#include "ui/help.h"
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string help_file = QUARN_SOURCE_DIR "/data/QUARN.HLP";
const ColourSet help_colours_ = {1, 0x31, 0x31, 0x31, 0x3E, 0x3E};
const ColourSet warning_colours_ = {1, 0x74, 0x74, 0x74, 0x74, 0x74};

std::vector<std::string> file_lines(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    std::vector<std::string> out;
    std::string l;
    while (std::getline(f, l)) {
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
        out.push_back(l);
    }
    return out;
}

bool body_line(const std::string &l)
{
    return l.empty() || std::string("^ >$?").find(l[0]) != std::string::npos;
}

// Name lines: every line that is not part of a topic's body.
std::vector<std::string> file_topics()
{
    std::vector<std::string> names;
    for (const std::string &l : file_lines(help_file))
        if (!body_line(l))
            names.push_back(l);
    return names;
}

// A C string literal starting at s[i] (the opening quote); i is left after the closing one.
std::string literal(const std::string &s, size_t &i)
{
    std::string out;
    for (i++; i < s.size() && s[i] != '"'; i++) {
        if (s[i] != '\\') {
            out += s[i];
            continue;
        }
        char e = s[++i];
        if (e == 'n')
            out += '\n';
        else if (e == 't')
            out += '\t';
        else if (e == 'x') {
            int v = 0, n = 0;
            while (n < 2 && isxdigit((unsigned char)s[i + 1])) {
                v = v * 16 + std::stoi(std::string(1, s[++i]), nullptr, 16);
                n++;
            }
            out += (char)v;
        } else {
            out += e;
        }
    }
    i++;
    return out;
}

// The string literals inside every call showhelp(...) of the program's sources.
std::set<std::string> showhelp_literals()
{
    std::set<std::string> names;
    namespace fs = std::filesystem;
    for (const char *dir : {"shell", "services", "substance", "database", "model", "reports",
                            "equipment", "plots", "ui"}) {
        fs::path d = fs::path(QUARN_SOURCE_DIR) / dir;
        if (!fs::exists(d))
            continue;
        for (const auto &e : fs::recursive_directory_iterator(d)) {
            std::string ext = e.path().extension().string();
            if (ext != ".cpp" && ext != ".h")
                continue;
            std::ifstream f(e.path(), std::ios::binary);
            std::stringstream ss;
            ss << f.rdbuf();
            std::string s = ss.str();
            for (size_t at = s.find("showhelp("); at != std::string::npos;
                 at = s.find("showhelp(", at + 1)) {
                size_t i = at + 9;
                int depth = 1;
                while (i < s.size() && depth > 0) {
                    if (s[i] == '"') {
                        std::string lit = literal(s, i);
                        if (!lit.empty())
                            names.insert(lit);
                        continue;
                    }
                    if (s[i] == '\'') {   // a character literal, such as '"'
                        i += s[i + 1] == '\\' ? 4 : 3;
                        continue;
                    }
                    if (s[i] == '(')
                        depth++;
                    if (s[i] == ')')
                        depth--;
                    i++;
                }
            }
        }
    }
    return names;
}

// The add/modify form asks for help on a field by its label, upper case, "_" for blanks.
std::string field_topic(const char *label)
{
    std::string t;
    for (const char *p = label; *p; p++)
        t += *p == ' ' ? '_' : (*p >= 'a' && *p <= 'z' ? (char)(*p - 32) : *p);
    return t;
}

std::set<std::string> program_topics()
{
    std::set<std::string> names = showhelp_literals();
    for (const char *t : {"MAIN_MENU", "PROPERTIES_MENU", "TABLE_LENGTH", "EQUIPMENT_MENU",
                          "PLOTS_MENU", "SELECT_SUBSTANCE", "LIST_SUBSTANCES",
                          "NAME_OF_SUBSTANCE", "CAN'T_ESTIMATE", "BREAK detected at keyboard"})
        names.insert(t);
    for (const char *label : substance_labels)
        names.insert(field_topic(label));
    for (const char *m : model_messages)
        names.insert(m);
    for (int i = 0; i < method_count(); i++)
        for (int k = 0; k < method_table[i]->message_count; k++)
            names.insert(method_table[i]->messages[k]);
    names.insert("METHOD_MENU");
    return names;
}

int show_topic(const std::string &name, const ColourSet &c)
{
    crt_queue_keys(" ");
    return helpview(help_file.c_str(), c, name.c_str());
}

using HelpFile = HelpScreen;

TEST_F(HelpFile, ScanFindsTheMenuTopics)
{
    std::set<std::string> found = showhelp_literals();
    EXPECT_TRUE(found.count("MAIN_MENU"));
    EXPECT_TRUE(found.count("CAN'T_ESTIMATE"));
    EXPECT_TRUE(found.count("SELECT_SUBSTANCE"));
    EXPECT_EQ(field_topic("boiling point at 1 atm"), "BOILING_POINT_AT_1_ATM");
}

TEST_F(HelpFile, EveryTopicTheProgramPassesIsThere)
{
    std::set<std::string> names = program_topics();
    EXPECT_GE(names.size(), 36u);
    for (const std::string &n : names) {
        SCOPED_TRACE(n);
        help_shows() = 0;
        EXPECT_EQ(show_topic(n, warning_colours_), 32) << "no topic \"" << n << "\"";
        EXPECT_EQ(help_shows(), 1);
        EXPECT_EQ(seen_row("Sorry, no help for"), -1);
    }
}

TEST_F(HelpFile, EveryTopicOpensWithoutAFatalError)
{
    std::vector<std::string> topics = file_topics();
    ASSERT_GE(topics.size(), 36u);
    // A box error ends the program: run them all where that cannot take the tests along.
    EXPECT_EXIT(
        {
            for (const std::string &t : topics) {
                show_topic(t, help_colours_);
                show_topic(t, warning_colours_);
            }
            exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    if (HasFailure())
        return;
    for (const std::string &t : topics) {
        SCOPED_TRACE(t);
        EXPECT_EQ(show_topic(t, help_colours_), 32);
        EXPECT_EQ(seen_row("ERROR: null help message"), -1);
        EXPECT_EQ(seen_row("Sorry"), -1);
        EXPECT_EQ(crtdepth(), 0);
        EXPECT_EQ(boxdepth(), 0);
    }
}

TEST_F(HelpFile, TopicsAreWellFormed)
{
    std::vector<std::string> lines = file_lines(help_file);
    ASSERT_FALSE(lines.empty());
    std::set<std::string> seen;
    std::string topic;
    int headers = 0, texts = 0;
    bool open = false;
    for (size_t i = 0; i < lines.size(); i++) {
        const std::string &l = lines[i];
        SCOPED_TRACE("line " + std::to_string(i + 1) + ": " + l);
        // longer lines would be cut when read
        EXPECT_LE(l.size(), 79u);
        if (!open) {
            ASSERT_FALSE(body_line(l)) << "text outside a topic";
            EXPECT_TRUE(seen.insert(l).second) << "a second topic of this name is never shown";
            EXPECT_EQ(l.find_last_not_of(' ') + 1, l.size()) << "trailing blank in a name";
            topic = l;
            headers = texts = 0;
            open = true;
            continue;
        }
        ASSERT_TRUE(body_line(l)) << "topic " << topic << " not ended with $";
        if (l.empty() || l[0] == ' ')
            texts++;
        if (l[0] == '^') {
            EXPECT_EQ(texts, 0) << "header after text";
            headers++;
        }
        if (l[0] == '$' || l[0] == '?') {
            EXPECT_EQ(l, "$") << "the program asks no question topics";
            EXPECT_EQ(headers, 1) << topic;
            EXPECT_GE(texts, 3) << topic;
            open = false;
        }
    }
    EXPECT_FALSE(open) << "last topic not ended";
}

}  // namespace
