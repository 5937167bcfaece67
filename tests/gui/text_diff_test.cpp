// The hunks that turn one text into another, and positions followed through them.
#include "core/text_diff.h"
#include "toolkit/QtStrings.h"

#include <QString>
#include <gtest/gtest.h>

#include <random>

namespace {

QString applied(QString text, const std::vector<TextHunk>& hunks, const QString& after) {
    // Each hunk's added characters are the ones `after` holds at that place.
    for (const TextHunk& h : hunks) text.replace(h.position, h.removed, after.mid(h.position, h.added));
    return text;
}

// Where the character at `position` of the old text is after the hunks, or -1 when it went.
int follow(int position, const std::vector<TextHunk>& hunks) {
    for (const TextHunk& h : hunks) {
        if (position < h.position) continue;
        if (position < h.position + h.removed) return -1;
        position += h.added - h.removed;
    }
    return position;
}

TEST(TextDiff, FindsTheEditsOfGroupedChanges) {
    struct Case {
        const char* change;
        const char* before;
        const char* after;
        std::vector<TextHunk> hunks;
    };
    const Case cases[] = {
        {"no change", "same text", "same text", {}},
        {"one typed character", "abcd", "abXcd", {{2, 0, 1}}},
        {"a stretch deleted", "abcdef", "af", {{1, 4, 0}}},
        {"typing over a selection", "the cat sat", "the dog sat", {{4, 3, 3}}},
        {"two edits in one step", "alpha beta gamma", "alpha gamma!", {{6, 5, 0}, {11, 0, 1}}},
        {"a word moved behind the next", "alpha omega rest", "omega alpha rest", {{0, 6, 0}, {4, 0, 6}}},
        {"a word moved behind a short one", "one to three", "to one three", {{0, 6, 6}}},
        {"typing over a stretch that shares a letter", "a cat sat", "a tiger sat", {{2, 3, 5}}},
        {"line breaks joined far apart", "a\nbbbb\nc", "a bbbb c", {{1, 1, 1}, {6, 1, 1}}},
    };
    for (const Case& c : cases) {
        const QString before = QString::fromLatin1(c.before), after = QString::fromLatin1(c.after);
        const std::vector<TextHunk> hunks = textHunks(utf16(before), utf16(after));
        EXPECT_EQ(applied(before, hunks, after), after) << c.change;
        EXPECT_EQ(hunks, c.hunks) << c.change;
    }
}

// A long stretch dragged past a longer one is too long an edit for the shortest-edit
// search: it is found as a move, and every character it passed keeps its place.
TEST(TextDiff, FindsALongMove) {
    QString moved, passed, rest = QStringLiteral("the end");
    for (int i = 0; i < 2000; ++i) moved += QChar(u'a' + i % 7);
    for (int i = 0; i < 3000; ++i) passed += QChar(u'0' + i % 10);
    const QString before = QStringLiteral("head ") + moved + passed + rest;
    const QString after = QStringLiteral("head ") + passed + moved + rest;
    const std::vector<TextHunk> hunks = textHunks(utf16(before), utf16(after));
    ASSERT_EQ(applied(before, hunks, after), after);
    ASSERT_EQ(hunks.size(), 2u);
    for (int i : {0, 1, 1500, 2999}) EXPECT_EQ(follow(5 + 2000 + i, hunks), 5 + i) << i;
    EXPECT_EQ(follow(5 + 5000, hunks), 5 + 5000) << "the text behind the move";
}

// Random texts with a few random edits at once: the hunks rebuild the new text, and a
// character that no edit touched is followed to where it is now.
TEST(TextDiff, RebuildsRandomGroupedEdits) {
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    for (int round = 0; round < 300; ++round) {
        QString before;
        const int length = int(random() % 200);
        for (int i = 0; i < length; ++i) before += QChar(char16_t(u'a' + random() % 26));
        QString after = before;
        std::vector<int> marks(size_t(before.size()));
        for (int i = 0; i < before.size(); ++i) marks[size_t(i)] = i;  // where each old character is
        const int edits = 1 + int(random() % 3);
        for (int e = 0; e < edits; ++e) {
            const int at = after.isEmpty() ? 0 : int(random() % after.size());
            const int removed = std::min(int(random() % 5), int(after.size()) - at);
            const QString added = QString(int(random() % 4), QChar(u'#' + e));
            after.replace(at, removed, added);
            for (int& m : marks) {
                if (m < 0 || m < at) continue;
                m = m < at + removed ? -1 : m + int(added.size()) - removed;
            }
        }
        const std::vector<TextHunk> hunks = textHunks(utf16(before), utf16(after));
        ASSERT_EQ(applied(before, hunks, after), after) << "seed " << seed;
        for (int i = 0; i < before.size(); ++i) {
            const int now = follow(i, hunks);
            if (marks[size_t(i)] >= 0 && now >= 0) {
                EXPECT_EQ(after[now], before[i]) << "seed " << seed;
            }
        }
    }
}

}  // namespace
