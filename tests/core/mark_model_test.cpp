// How bookmarks and links follow changes of the text, against worked cases and against a
// reference that moves marks literally, riding on the characters of the text.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <variant>

#include "core/contents.h"
#include "core/link_follow.h"
#include "core/mark_history.h"
#include "core/mark_model.h"
#include "mark_reference.h"

namespace {

using coretest::Reference;
using pdb::Bookmark;
using pdb::Link;
using pdb::MarkModel;
using pdb::TextChange;
using pdb::TextEdit;
using pdb::TextMove;

// Passed to every MarkModel below as the document's own name, so a link made with kOwn as its
// document points into the same text and isOwnTarget reports it.
const std::string kOwn = "Own";
// The document named on links that point elsewhere; their target positions are not expected to
// follow this text's changes in the worked cases.
const std::string kOther = "Other";

// Takes a half-open stretch [start, end) and stores it as offset and length, so link(2, 5) covers
// "cde" of "abcdefghij" with offset 2 and length 3; by default the target is position 0 of the
// other document.
Link link(int32_t start, int32_t end, int32_t target = 0, const std::string& document = kOther) {
    return {start, end - start, target, document};
}

// Renders bookmarks and then links as one string, so a failed comparison prints every position at
// once; "t" flags an own target. Captions, link documents and identities are not written, which is
// why the tests also compare with == where the order and content of the lists matter.
std::string describe(const MarkModel& marks) {
    std::ostringstream out;
    for (const Bookmark& b : marks.bookmarks()) out << "b" << b.position << " ";
    for (const Link& l : marks.links())
        out << "[" << l.offset << "," << l.offset + l.length << ")" << (marks.isOwnTarget(l) ? "t" : "") << l.targetPosition
            << " ";
    return out.str();
}

// Bookmark positions in list order, the form the expected lists of Case take after their -1
// entries are dropped.
std::vector<int32_t> positionsOf(const MarkModel& marks) {
    std::vector<int32_t> positions;
    for (const Bookmark& b : marks.bookmarks()) positions.push_back(b.position);
    return positions;
}

// Link stretches as [start, end) pairs, the same form Case uses for links and linksAfter.
std::vector<std::pair<int32_t, int32_t>> stretchesOf(const MarkModel& marks) {
    std::vector<std::pair<int32_t, int32_t>> stretches;
    for (const Link& l : marks.links()) stretches.emplace_back(l.offset, l.offset + l.length);
    return stretches;
}

// The worked examples on "abcdefghij". -1 in an expected list: that mark is gone. With
// a target, the last link points into the document itself, at that position.
struct Case {
    // Label shown in failure messages and, through PrintTo, as the parameter's name.
    const char* what;
    // Holds either a TextChange or a TextMove; the test finds out which with std::get_if and
    // applies the matching method.
    TextEdit change;
    // Positions before the change and after it, index for index; an entry of -1 after it means
    // that bookmark was removed.
    std::vector<int32_t> bookmarks, bookmarksAfter;
    // Link stretches before and after, also index for index, with {-1, -1} for a removed link.
    std::vector<std::pair<int32_t, int32_t>> links, linksAfter;
    // If set, the last link is turned into an own-target link at this position, and targetAfter is
    // where it must end up.
    std::optional<int32_t> target, targetAfter;
};

// Lets googletest print a Case by its label instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.what; }

class WorkedCases : public testing::TestWithParam<Case> {};

// Builds the marks from the case, applies the change or the move, checks positions and stretches,
// then reverts and checks that both the printed form and the full model, list order included, are
// back as they were.
TEST_P(WorkedCases, MoveEveryMarkAsItsCharacterMoves) {
    const Case& c = GetParam();
    std::vector<Bookmark> bookmarks;
    for (int32_t p : c.bookmarks) bookmarks.push_back({"b", p});
    std::vector<Link> links;
    for (auto [start, end] : c.links) links.push_back(link(start, end));
    // Keeps the last link's stretch but retargets it into the own document, so the
    // target-following rules are tested alongside the stretches.
    if (c.target) links.back() = link(links.back().offset, links.back().offset + links.back().length, *c.target, kOwn);
    MarkModel marks(bookmarks, links, kOwn);
    // A copy taken before the change, compared after the revert.
    const MarkModel before = marks;

    const TextChange* change = std::get_if<TextChange>(&c.change);
    const TextMove* move = std::get_if<TextMove>(&c.change);
    // Exactly one of change and move is set, so only one of the two calls runs; the other side
    // keeps a default-constructed undo record that is never used.
    const MarkModel::Undo undo = change ? marks.apply(*change) : MarkModel::Undo{};
    const MarkModel::MoveUndo moveUndo = move ? marks.applyMove(*move) : MarkModel::MoveUndo{};

    // Removed marks leave the lists instead of staying with a flag, so -1 entries are dropped:
    // "delete de" expects {-1, -1, 3, 2}, which becomes {3, 2}.
    std::vector<int32_t> expectedBookmarks;
    for (int32_t p : c.bookmarksAfter)
        if (p >= 0) expectedBookmarks.push_back(p);
    EXPECT_EQ(positionsOf(marks), expectedBookmarks) << c.what;
    std::vector<std::pair<int32_t, int32_t>> expectedLinks;
    for (auto stretch : c.linksAfter)
        if (stretch.first >= 0) expectedLinks.push_back(stretch);
    EXPECT_EQ(stretchesOf(marks), expectedLinks) << c.what;
    if (c.target) {
        ASSERT_FALSE(marks.links().empty());
        // Only the last link carries the own target, and it is checked only when the case set one.
        EXPECT_EQ(marks.links().back().targetPosition, *c.targetAfter) << c.what;
    }

    if (change) marks.revert(*change, undo);
    if (move) marks.revertMove(*move, moveUndo);
    EXPECT_EQ(describe(marks), describe(before)) << c.what << ", undone";
    // describe ignores captions and identities, so == is what checks that undo restores each mark
    // in its original slot.
    EXPECT_TRUE(marks == before) << c.what << ", undone: the order of the lists";
}

// Short alias used by the worked cases; edit(at, removed, added) is a change at one position, as
// the random generator and describe(TextChange) show.
const auto edit = TextChange::edit;

// In "type X at 3, at a bookmark", the bookmark at 3 stays put, the one at 4 moves to 5 and the
// one at 2 is untouched. In the link case, [2,5) and [3,5) grow to end at 6, while [0,3), which
// ends exactly at the insertion point, does not grow.
INSTANTIATE_TEST_SUITE_P(
    MarkModel, WorkedCases,
    testing::Values(
        Case{"type X at 3, at a bookmark", edit(3, 0, 1), {3, 4, 2}, {3, 5, 2}, {}, {}, {}, {}},
        Case{"type X at 3, inside and at links", edit(3, 0, 1), {}, {}, {{2, 5}, {3, 5}, {0, 3}}, {{2, 6}, {3, 6}, {0, 3}}, {}, {}},
        Case{"type X at 3, at a target", edit(3, 0, 1), {}, {}, {{0, 1}}, {{0, 1}}, 3, 3},
        Case{"delete de", edit(3, 2, 0), {3, 4, 5, 2}, {-1, -1, 3, 2}, {{2, 6}, {3, 5}, {5, 7}}, {{2, 4}, {-1, -1}, {3, 5}}, 4, 3},
        Case{"overtype d", edit(3, 1, 1), {3}, {3}, {{3, 5}, {0, 4}}, {{3, 5}, {0, 4}}, 3, 3},
        Case{"replace de with XYZ", edit(3, 2, 3), {3, 4, 5}, {3, 4, 6}, {{3, 5}, {1, 4}, {5, 6}}, {{3, 6}, {1, 4}, {6, 7}}, 4, 4},
        Case{"replace def with X", edit(3, 3, 1), {3, 4, 6}, {3, -1, 4}, {{4, 8}, {4, 6}, {2, 5}}, {{4, 6}, {-1, -1}, {2, 4}}, 5, 4},
        Case{"type X at the end", edit(10, 0, 1), {10, 9}, {10, 9}, {{8, 10}}, {{8, 10}}, 10, 10},
        Case{"delete j", edit(9, 1, 0), {10, 9}, {9, -1}, {{8, 10}}, {{8, 9}}, 10, 9},
        Case{"delete at the start", edit(0, 2, 0), {0, 2}, {-1, 0}, {{0, 3}}, {{0, 1}}, 1, 0},
        Case{"type at the start", edit(0, 0, 2), {0, 1}, {0, 3}, {{0, 3}, {1, 2}}, {{0, 5}, {3, 4}}, 0, 0},
        Case{"delete everything", edit(0, 10, 0), {0, 5, 10}, {-1, -1, 0}, {{0, 10}}, {{-1, -1}}, {}, {}},
        Case{"replace everything by less", edit(0, 10, 2), {0, 1, 5, 10}, {0, 1, -1, 2}, {{3, 6}, {0, 10}}, {{-1, -1}, {0, 2}}, 9, 2},
        Case{"replace all ab with Q in abxab", TextChange{{0, 3}, 2, 1}, {0, 3}, {0, 2}, {{3, 5}}, {{2, 3}}, 4, 3},
        Case{"replace all c with XY inside a link", TextChange{{2, 5, 8}, 1, 2}, {2, 9}, {2, 12}, {{1, 9}}, {{1, 12}}, 8, 10},
        Case{"replace all by nothing", TextChange{{1, 4}, 2, 0}, {1, 3, 6}, {-1, 1, 2}, {{0, 4}}, {{0, 2}}, 5, 2},
        Case{"copy de, paste at 0", edit(0, 0, 2), {3}, {5}, {{3, 5}}, {{5, 7}}, {}, {}},
        // Text moved takes its bookmarks, targets and whole links along; a link that only
        // partly moved keeps what stayed.
        Case{"move de to the end", TextMove{3, 2, 8}, {3, 5, 2}, {8, 3, 2}, {{3, 5}, {2, 6}}, {{8, 10}, {2, 4}}, 4, 9},
        Case{"move de to the start", TextMove{3, 2, 0}, {4, 0, 7}, {1, 0, 7}, {{0, 3}, {4, 6}}, {{0, 5}, {5, 6}}, 2, 4},
        Case{"move de within a link", TextMove{3, 2, 6}, {4, 9}, {7, 9}, {{1, 9}, {3, 5}}, {{1, 9}, {6, 8}}, 3, 6}));

// Used only in failure messages, to show which random change broke a check.
std::string describe(const TextChange& change) {
    std::ostringstream out;
    out << "at";
    for (int32_t p : change.positions) out << " " << p;
    out << " removed " << change.removed << " added " << change.added;
    return out.str();
}

// Used only in failure messages, to show which random move broke a check.
std::string describe(const TextMove& move) {
    std::ostringstream out;
    out << "move " << move.from << " +" << move.length << " to " << move.to;
    return out.str();
}

// Wraps a seeded generator so that each failing seed in a message can be reproduced exactly.
struct RandomMarks {
    std::mt19937 random;

    // Both bounds are inclusive, as with std::uniform_int_distribution.
    int pick(int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); }

    // Makes up to five bookmarks anywhere from 0 to length, the end included. Links are made only
    // for non-empty text: each starts in [0, length-1], ends in [start+1, length] so it covers at
    // least one character, and has a target anywhere in 0..length in either document with equal
    // odds.
    MarkModel marks(int length) {
        std::vector<Bookmark> bookmarks;
        // Captions "b1" to "b5" are distinct within one model.
        for (int i = pick(0, 5); i > 0; --i) bookmarks.push_back({"b" + std::to_string(i), pick(0, length)});
        std::vector<Link> links;
        if (length > 0)
            for (int i = pick(0, 4); i > 0; --i) {
                const int start = pick(0, length - 1);
                const bool own = pick(0, 1) == 1;
                links.push_back(link(start, pick(start + 1, length), pick(0, length), own ? kOwn : kOther));
            }
        return MarkModel(bookmarks, links, kOwn);
    }

    TextChange change(int length) {
        // Three times in four this draws a single edit: an insertion point in 0..length, a
        // deletion no longer than what remains after it, and 0 to 4 added characters.
        if (pick(0, 3) > 0) {
            const int at = pick(0, length);
            return TextChange::edit(at, pick(0, length - at), pick(0, 4));
        }
        // Several occurrences of one stretch, as a Replace All finds them.
        TextChange batch{{}, pick(1, 3), pick(0, 4)};
        // Occurrences never overlap, and gaps range from 0 to 4 characters. Because removed is at
        // least 1 the loop always advances. A text too short for even one occurrence gives a batch
        // with no positions.
        for (int at = pick(0, 3); at + batch.removed <= length; at += batch.removed + pick(0, 4))
            batch.positions.push_back(at);
        return batch;
    }

    // A stretch of at least one character moved elsewhere; nothing in an empty text.
    std::optional<TextMove> move(int length) {
        if (length == 0) return std::nullopt;
        // from + moved never exceeds length. The destination is drawn from [0, length-moved], a
        // position in the text without the moved stretch, so TextMove{3, 2, 8} on ten characters
        // puts "de" at the very end.
        const int from = pick(0, length - 1);
        const int moved = pick(1, length - from);
        return TextMove{from, moved, pick(0, length - moved)};
    }
};

TEST(MarkModel, RandomChangesMoveMarksAsTheirCharactersMove) {
    // Each seed runs up to six changes on one model. The length is carried forward with
    // lengthChange so each change fits the text as it stands.
    for (unsigned seed = 1; seed <= 3000; ++seed) {
        RandomMarks random{std::mt19937(seed)};
        int length = random.pick(0, 24);
        MarkModel marks = random.marks(length);
        for (int step = 0; step < 6; ++step) {
            const TextChange change = random.change(length);
            // A fresh Reference is built each step from the current length and marks. Its moved()
            // result is the expectation that marks.apply must match.
            Reference reference(size_t(length), marks);
            reference.apply(change);
            const MarkModel expected = reference.moved(marks);
            const std::string was = describe(marks);
            marks.apply(change);
            ASSERT_EQ(describe(marks), describe(expected))
                << "seed " << seed << ", step " << step << ": " << was << "through " << describe(change);
            length += int(change.lengthChange());
        }
    }
}

TEST(MarkModel, UndoingRandomChangesGivesBackTheStartingMarks) {
    // The history is given the step number of each change; states[k] is the model after step k, so
    // undoTo(k) must give back exactly states[k].
    for (unsigned seed = 1; seed <= 2000; ++seed) {
        RandomMarks random{std::mt19937(seed)};
        int length = random.pick(0, 24);
        MarkModel marks = random.marks(length);
        const MarkModel start = marks;
        pdb::MarkHistory history;
        std::vector<MarkModel> states{marks};
        for (int step = 1; step <= 6; ++step) {
            const TextChange change = random.change(length);
            history.apply(marks, change, step);
            states.push_back(marks);
            length += int(change.lengthChange());
        }
        // Undoes one step at a time from 5 down to 0, checking each intermediate state, then
        // redoes all six at once.
        for (int step = 5; step >= 0; --step) {
            history.undoTo(marks, step);
            ASSERT_EQ(describe(marks), describe(states[size_t(step)])) << "seed " << seed << ", undone to " << step;
            ASSERT_TRUE(marks == states[size_t(step)]) << "seed " << seed << ": the order of the lists";
        }
        history.redoTo(marks, 6);
        ASSERT_EQ(describe(marks), describe(states.back())) << "seed " << seed << ", redone";
    }
}

// A command kept in the step of its change, as a table of contents is with its text, is
// undone and redone with that step among random changes, the lists in their order too.
TEST(MarkModel, ACommandKeptWithItsChangeIsUndoneAndRedoneWithIt) {
    // Each step either inserts a table of contents or makes a random change. Undo and redo go
    // through every step in both directions and compare against the saved states.
    for (unsigned seed = 1; seed <= 2000; ++seed) {
        RandomMarks random{std::mt19937(seed)};
        int length = random.pick(0, 24);
        MarkModel marks = random.marks(length);
        pdb::MarkHistory history;
        std::vector<MarkModel> states{marks};
        std::string done;
        for (int step = 1; step <= 6; ++step) {
            // The table is built from the marks as they stand; its text may be empty, in which
            // case a plain random change is made instead.
            auto table = std::make_shared<pdb::ContentsInsertion>(marks);
            if (random.pick(0, 1) == 1 && !table->text().empty()) {
                const int start = random.pick(0, length);
                const TextChange insertion =
                    TextChange::edit(start, random.pick(0, std::min(length - start, 3)), int32_t(table->text().size()));
                history.apply(marks, insertion, step);
                // The command runs after history.apply has moved the marks, at the same start
                // position.
                table->apply(marks, start);
                // Both lambdas hold the shared_ptr, so the table lives as long as the history
                // keeps them. The redo lambda captures start, so it replays the insertion at the
                // same place.
                history.keepCommand(
                    step, [table](MarkModel& m) { table->revert(m); },
                    [table, start](MarkModel& m) { table->apply(m, start); });
                // The record of what was done goes into every failure message of this seed.
                done += "table " + describe(insertion) + "; ";
                length += int(insertion.lengthChange());
            } else {
                const TextChange change = random.change(length);
                history.apply(marks, change, step);
                done += describe(change) + "; ";
                length += int(change.lengthChange());
            }
            states.push_back(marks);
        }
        for (int step = 5; step >= 0; --step) {
            history.undoTo(marks, step);
            ASSERT_EQ(describe(marks), describe(states[size_t(step)])) << "seed " << seed << ", undone to " << step << ": " << done;
            ASSERT_TRUE(marks == states[size_t(step)]) << "seed " << seed << ": the order of the lists";
        }
        for (int step = 1; step <= 6; ++step) {
            history.redoTo(marks, step);
            ASSERT_EQ(describe(marks), describe(states[size_t(step)])) << "seed " << seed << ", redone to " << step << ": " << done;
            ASSERT_TRUE(marks == states[size_t(step)]) << "seed " << seed << ": the order of the lists";
        }
    }
}

TEST(MarkModel, UndoKeepsWhatCommandsDidSinceTheChange) {
    // On "abcdefghij", deleting "cde" (2..5) removes bookmark A at 3 and the link [2,5), and moves
    // B from 6 to 3.
    MarkModel marks({{"A", 3}, {"B", 6}}, {link(2, 5)}, kOwn);
    const TextChange deletion = TextChange::edit(2, 3, 0);  // "cde" of "abcdefghij"
    const MarkModel::Undo undo = marks.apply(deletion);
    ASSERT_EQ(positionsOf(marks), (std::vector<int32_t>{3}));
    ASSERT_TRUE(marks.links().empty());
    // Commands after the change: append C at 0 and rename the one bookmark left, B, to B2.
    marks.appendBookmark({"C", 0});
    marks.setBookmarkCaption(0, "B2");

    // The revert brings back A in its old slot and B at 6, yet keeps the new caption B2 and the
    // appended C, still at 0.
    marks.revert(deletion, undo);

    ASSERT_EQ(marks.bookmarks().size(), 3u);
    EXPECT_EQ(marks.bookmarks()[0], (Bookmark{"A", 3}));
    EXPECT_EQ(marks.bookmarks()[1], (Bookmark{"B2", 6}));
    EXPECT_EQ(marks.bookmarks()[2], (Bookmark{"C", 0}));
    EXPECT_EQ(stretchesOf(marks), (std::vector<std::pair<int32_t, int32_t>>{{2, 5}}));
}

TEST(MarkModel, TypingMergedIntoOneStepIsUndoneAsOne) {
    MarkModel marks({{"A", 3}}, {}, kOwn);
    pdb::MarkHistory history;
    // Two typings given the same step number 1 merge into one step; the deletion of 2..5 in step 2
    // removes the bookmark at 3.
    history.apply(marks, TextChange::edit(3, 0, 1), 1);
    history.apply(marks, TextChange::edit(4, 0, 1), 1);
    history.apply(marks, TextChange::edit(2, 3, 0), 2);  // the bookmark goes
    ASSERT_TRUE(marks.bookmarks().empty());
    history.undoTo(marks, 1);
    // Undoing step 2 brings the bookmark back at 3. The typing at 3 and 4 never moved it, since a
    // bookmark at the insertion point stays where it is, so undoing step 1 leaves it at 3 as well.
    EXPECT_EQ(positionsOf(marks), (std::vector<int32_t>{3}));
    history.undoTo(marks, 0);
    EXPECT_EQ(positionsOf(marks), (std::vector<int32_t>{3}));
    history.redoTo(marks, 1);
    // After redoing step 1, this insertion at 0 moves the bookmark to 4. The redo of the old step
    // 2 is dropped, so redoTo(5) changes nothing and the bookmark survives.
    history.apply(marks, TextChange::edit(0, 0, 1), 2);  // a new change: nothing left to redo
    history.redoTo(marks, 5);
    EXPECT_EQ(positionsOf(marks), (std::vector<int32_t>{4}));
}

TEST(MarkModel, CommandsKeepEachMarkWithItsIdentity) {
    // B and C share position 5, and the sort keeps B before C as given. The own-target link [4,6)
    // has target 1; the other link is [0,2).
    MarkModel marks({{"B", 5}, {"A", 1}, {"C", 5}}, {link(4, 6, 1, kOwn), link(0, 2, 3, kOther)}, kOwn);
    marks.sortBookmarks();
    marks.sortLinks();
    EXPECT_EQ(marks.bookmarks()[0].caption, "A");
    EXPECT_EQ(marks.bookmarks()[1].caption, "B");
    EXPECT_EQ(marks.bookmarks()[2].caption, "C");
    EXPECT_EQ(marks.links()[0].offset, 0);
    // Renaming the targets and then the own name together keeps links[1] counted as an own target.
    marks.renameTargets(kOwn, "Renamed");
    marks.setOwnName("Renamed");
    EXPECT_TRUE(marks.isOwnTarget(marks.links()[1]));
    // Deleting 0..2 removes [0,2) entirely; [4,6) survives, and its target at 1, a deleted
    // character, lands on 0.
    const MarkModel::Undo undo = marks.apply(TextChange::edit(0, 2, 0));  // link 0 and nothing else goes
    EXPECT_EQ(marks.links().size(), 1u);
    EXPECT_EQ(marks.links()[0].targetPosition, 0);  // its target's character was deleted
    // The revert gives back the removed link in sorted slot 0 and the surviving link's target at
    // 1.
    marks.revert(TextChange::edit(0, 2, 0), undo);
    EXPECT_EQ(marks.links()[0].offset, 0);
    EXPECT_EQ(marks.links()[1].targetPosition, 1);
}

TEST(MarkModel, RandomMovesMoveMarksAsTheirCharactersMove) {
    for (unsigned seed = 1; seed <= 3000; ++seed) {
        RandomMarks random{std::mt19937(seed)};
        int length = random.pick(0, 24);
        MarkModel marks = random.marks(length);
        for (int step = 0; step < 6; ++step) {
            // The random change is drawn every step, even when a move is used, and only the change
            // alters the length, since a move keeps the text the same size.
            const std::optional<TextMove> move = random.pick(0, 1) ? random.move(length) : std::nullopt;
            const TextChange change = random.change(length);
            Reference reference(size_t(length), marks);
            const std::string was = describe(marks);
            if (move) {
                reference.apply(*move);
                const MarkModel expected = reference.moved(marks);
                marks.applyMove(*move);
                ASSERT_EQ(describe(marks), describe(expected))
                    << "seed " << seed << ", step " << step << ": " << was << "through " << describe(*move);
            } else {
                reference.apply(change);
                const MarkModel expected = reference.moved(marks);
                marks.apply(change);
                length += int(change.lengthChange());
                ASSERT_EQ(describe(marks), describe(expected))
                    << "seed " << seed << ", step " << step << ": " << was << "through " << describe(change);
            }
        }
    }
}

// Random changes, moves and cut text pasted again, each its own step; every state comes
// back on undo and redo, and the record of edits since the save takes a target of the
// starting text to where the marks have it.
TEST(MarkModel, UndoingRandomMovesGivesBackTheStartingMarks) {
    for (unsigned seed = 1; seed <= 2000; ++seed) {
        RandomMarks random{std::mt19937(seed)};
        int length = random.pick(0, 24);
        MarkModel marks = random.marks(length);
        pdb::MarkHistory history;
        std::vector<MarkModel> states{marks};
        // Maps every own target of the starting model through the edits recorded since the save
        // and compares the result with the same link now, found by linkId. Links that were removed
        // since are skipped, because no current link carries their identity.
        const auto checkTargets = [&](const std::string& when) {
            const MarkModel& start = states.front();
            // No save is made in this test, so the record covers everything since the starting
            // state.
            const pdb::PositionMap map = pdb::positionMapThrough(history.editsSinceSaved());
            for (size_t i = 0; i < start.links().size(); ++i) {
                const Link& l = start.links()[i];
                if (!start.isOwnTarget(l)) continue;
                // The same link now, found by its identity.
                for (size_t j = 0; j < marks.links().size(); ++j) {
                    if (marks.linkId(j) != start.linkId(i)) continue;
                    ASSERT_EQ(map(l.targetPosition), marks.links()[j].targetPosition)
                        << "seed " << seed << ", " << when << ": target " << l.targetPosition;
                }
            }
        };
        for (int step = 1; step <= 6; ++step) {
            const int kind = random.pick(0, 2);
            const std::optional<TextMove> move = random.move(length);
            // kind picks a move, a cut then paste, or a random change; without a possible move
            // (empty text), kind falls back to a change.
            if (kind == 1 && move) {
                history.applyMove(marks, *move, step);
            } else if (kind == 2 && move && step < 6) {
                // The carried marks must be taken before the removal, which deletes them from the
                // model.
                MarkModel::Carried cut = marks.carriedOn(move->from, move->length);
                history.apply(marks, move->removal(), step);
                // The state after the cut is pushed here as its own step, and ++step below numbers
                // the paste as the next one.
                states.push_back(marks);
                history.applyPutDown(marks, move->to, std::move(cut), ++step);
            } else {
                const TextChange change = random.change(length);
                history.apply(marks, change, step);
                length += int(change.lengthChange());
            }
            states.push_back(marks);
            checkTargets("step " + std::to_string(step));
        }
        for (int step = 5; step >= 0; --step) {
            history.undoTo(marks, step);
            ASSERT_EQ(describe(marks), describe(states[size_t(step)])) << "seed " << seed << ", undone to " << step;
            ASSERT_TRUE(marks == states[size_t(step)]) << "seed " << seed << ": the order of the lists";
            checkTargets("undone to " + std::to_string(step));
        }
        // Back at the starting state the record is empty again, though the history holds steps to
        // redo.
        EXPECT_TRUE(history.editsSinceSaved().empty()) << "seed " << seed;
        history.redoTo(marks, 6);
        ASSERT_EQ(describe(marks), describe(states.back())) << "seed " << seed << ", redone";
        checkTargets("redone");
    }
}

TEST(MarkModel, CutTextPastedCarriesItsMarksAndUndoesInTwoSteps) {
    // "abcdefghij": cut "de", paste at 0.
    MarkModel marks({{"E", 4}, {"H", 7}}, {link(3, 5), link(1, 2, 4, kOwn)}, kOwn);
    const MarkModel start = marks;
    pdb::MarkHistory history;
    // Carries E, the link [3,5) and the target 4 off the text before the deletion removes them; H
    // moves from 7 to 5.
    MarkModel::Carried cut = marks.carriedOn(3, 2);
    history.apply(marks, TextChange::edit(3, 2, 0), 1);
    ASSERT_EQ(positionsOf(marks), (std::vector<int32_t>{5}));
    const MarkModel afterCut = marks;
    // The paste at 0 puts E at 1, H back at 7, the carried link at [0,2) and the target at 1.
    // [1,2) moves to [3,4). The link order is unchanged.
    history.applyPutDown(marks, 0, std::move(cut), 2);

    // "deabcfghij"
    EXPECT_EQ(positionsOf(marks), (std::vector<int32_t>{1, 7}));
    EXPECT_EQ(stretchesOf(marks), (std::vector<std::pair<int32_t, int32_t>>{{0, 2}, {3, 4}}));
    EXPECT_EQ(marks.links()[1].targetPosition, 1);
    // The cut and the paste are recorded together as one move, not as a deletion and an insertion.
    EXPECT_EQ(history.editsSinceSaved(), (std::vector<TextEdit>{TextMove{3, 2, 0}}));

    history.undoTo(marks, 1);
    EXPECT_EQ(describe(marks), describe(afterCut));
    // Undoing the paste leaves only the cut in the record.
    EXPECT_EQ(history.editsSinceSaved(), (std::vector<TextEdit>{TextChange::edit(3, 2, 0)}));
    history.undoTo(marks, 0);
    EXPECT_TRUE(marks == start) << describe(marks);
    history.redoTo(marks, 2);
    EXPECT_EQ(positionsOf(marks), (std::vector<int32_t>{1, 7}));
    EXPECT_EQ(history.editsSinceSaved(), (std::vector<TextEdit>{TextMove{3, 2, 0}}));
}

// A mark the move carried and a command removed since stays removed when the move is
// undone, as after any other undo; the marks that stayed go back.
TEST(MarkModel, AMarkRemovedAfterAMoveStaysRemovedWhenTheMoveIsUndone) {
    // "abcdefghij": move "de" to the end.
    MarkModel marks({{"D", 3}, {"G", 6}}, {link(3, 2), link(0, 2)}, kOwn);
    pdb::MarkHistory history;
    history.applyMove(marks, TextMove{3, 2, 8}, 1);
    ASSERT_EQ(positionsOf(marks), (std::vector<int32_t>{8, 4}));
    // The move took D from 3 to 8 and G from 6 to 4; this removes D and the first link.
    marks.removeBookmark(0);
    marks.removeLink(0);
    history.undoTo(marks, 0);
    // After the undo only G is left, back at 6, and [0,2) is the only link; D and the removed link
    // do not come back.
    EXPECT_EQ(positionsOf(marks), (std::vector<int32_t>{6}));
    EXPECT_EQ(stretchesOf(marks), (std::vector<std::pair<int32_t, int32_t>>{{0, 2}}));
}

// Pasted before the save, the paste and the cut undone after it: the links of other
// documents follow the text back, as the document's own targets do.
TEST(MarkModel, CutTextPastedBeforeTheSaveAndUndoneAfterItGoesBack) {
    // "abcdefghij": cut "de", paste at the end, save, then undo both.
    MarkModel marks({}, {link(0, 1, 4, kOwn)}, kOwn);
    pdb::MarkHistory history;
    MarkModel::Carried cut = marks.carriedOn(3, 2);
    history.apply(marks, TextChange::edit(3, 2, 0), 1);
    // The target 4 sits on "e". After the cut and the paste at 8, "e" is at 9, so the target is 9.
    history.applyPutDown(marks, 8, std::move(cut), 2);
    ASSERT_EQ(marks.links()[0].targetPosition, 9);
    history.markSaved();
    history.undoTo(marks, 0);
    // Both steps undone after the save: the target is back at 4, and the record maps the saved
    // position 9 to 4 as well.
    ASSERT_EQ(marks.links()[0].targetPosition, 4);
    EXPECT_EQ(pdb::positionMapThrough(history.editsSinceSaved())(9), 4);
    history.redoTo(marks, 2);
    // Redone to the saved state, the record maps 9 to itself again.
    EXPECT_EQ(pdb::positionMapThrough(history.editsSinceSaved())(9), 9);
}

// What the links of other documents follow on a save: the edits since the last one.
TEST(MarkModel, TheEditsSinceTheSaveFollowUndoAndRedo) {
    MarkModel marks({}, {}, kOwn);
    pdb::MarkHistory history;
    // With no save yet, undoing this lone edit removes it from the record rather than adding an
    // inverse.
    history.apply(marks, TextChange::edit(3, 2, 0), 1);  // delete "de"
    history.undoTo(marks, 0);
    EXPECT_TRUE(history.editsSinceSaved().empty()) << "an undo of the latest edit takes it off";

    // Three insertions at 3, 4 and 5 given one step number merge into a single insertion of three
    // characters at 3.
    for (int32_t at = 3; at < 6; ++at) history.apply(marks, TextChange::edit(at, 0, 1), 1);  // typing
    EXPECT_EQ(history.editsSinceSaved(), (std::vector<TextEdit>{TextChange::edit(3, 0, 3)})) << "typing is one edit";
    history.apply(marks, TextChange::edit(5, 1, 0), 2);  // Backspace
    history.markSaved();
    // Undoing the Backspace after the save cannot drop it from the record, so the record gains its
    // inverse, an insertion at 5.
    history.undoTo(marks, 1);
    EXPECT_EQ(history.editsSinceSaved(), (std::vector<TextEdit>{TextChange::edit(5, 0, 1)}))
        << "an undo of a saved edit is an edit of its own";
    history.redoTo(marks, 2);
    EXPECT_TRUE(history.editsSinceSaved().empty()) << "the text is as saved again";
    history.undoTo(marks, 0);
    // From the saved text, undoing both steps takes out the two typed characters still there. The
    // expected record removes them as two deletions, first at 4 and then at 3.
    EXPECT_EQ(history.editsSinceSaved(), (std::vector<TextEdit>{TextChange::edit(4, 1, 0), TextChange::edit(3, 1, 0)}));
}

}  // namespace
