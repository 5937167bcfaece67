#pragma once
// A literal model of how marks follow changes of the text, for tests to hold the mark
// model and what builds on it against.

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

#include "core/mark_model.h"

namespace coretest {

using pdb::Bookmark;
using pdb::Link;
using pdb::MarkModel;
using pdb::TextChange;
using pdb::TextMove;

// A literal model: each character carries the marks on it. Positions run to the end of the
// text, whose imaginary character is never deleted.
class Reference {
public:
    Reference(size_t length, const MarkModel& marks) : m_chars(length + 1) {
        for (size_t i = 0; i < marks.bookmarks().size(); ++i) m_chars[size_t(marks.bookmarks()[i].position)].bookmarks.insert(int(i));
        for (size_t i = 0; i < marks.links().size(); ++i) {
            const Link& l = marks.links()[i];
            for (int32_t c = l.offset; c < l.offset + l.length; ++c) m_chars[size_t(c)].links.insert(int(i));
            if (marks.isOwnTarget(l)) m_chars[size_t(l.targetPosition)].targets.insert(int(i));
        }
    }

    void apply(const TextChange& change) {
        for (size_t i = 0; i < change.positions.size(); ++i) edit(change, i);
    }

    // The moved characters keep their bookmarks, their targets and the links none of whose
    // characters stayed; the rest is the removal of them and their insertion at `to`.
    void apply(const TextMove& move) {
        const auto from = m_chars.begin() + move.from, end = from + move.length;
        std::vector<Tags> moved(from, end);
        std::set<int> stayed;
        for (auto c = m_chars.begin(); c != m_chars.end(); ++c)
            if (c < from || c >= end) stayed.insert(c->links.begin(), c->links.end());
        for (Tags& tags : moved)
            for (int l : stayed) tags.links.erase(l);
        for (auto c = from; c != end; ++c) c->targets.clear();
        apply(move.removal());
        apply(move.insertion());
        for (size_t i = 0; i < moved.size(); ++i) {
            Tags& tags = m_chars[size_t(move.to) + i];
            tags.bookmarks.insert(moved[i].bookmarks.begin(), moved[i].bookmarks.end());
            tags.targets.insert(moved[i].targets.begin(), moved[i].targets.end());
            tags.links.insert(moved[i].links.begin(), moved[i].links.end());
        }
    }

    // The bookmarks and links of `start`, moved: each where its characters are now.
    MarkModel moved(const MarkModel& start) const {
        std::vector<Bookmark> bookmarks;
        for (size_t i = 0; i < start.bookmarks().size(); ++i)
            for (size_t c = 0; c < m_chars.size(); ++c)
                if (m_chars[c].bookmarks.count(int(i))) bookmarks.push_back({start.bookmarks()[i].caption, int32_t(c)});
        std::vector<Link> links;
        for (size_t i = 0; i < start.links().size(); ++i) {
            std::optional<size_t> first, last, target;
            for (size_t c = 0; c < m_chars.size(); ++c) {
                if (m_chars[c].links.count(int(i))) {
                    if (!first) first = c;
                    last = c;
                }
                if (m_chars[c].targets.count(int(i))) target = c;
            }
            if (!first) continue;
            Link l = start.links()[i];
            l.offset = int32_t(*first);
            l.length = int32_t(*last - *first + 1);
            if (target) l.targetPosition = int32_t(*target);
            links.push_back(l);
        }
        return MarkModel(bookmarks, links, start.ownName());
    }

private:
    struct Tags {
        std::set<int> bookmarks, links, targets;
    };

    // Occurrence `index` of `change`, where the ones before it left the text.
    void edit(const TextChange& change, size_t index) {
        const size_t p = size_t(change.positions[index] + int32_t(index) * (change.added - change.removed));
        const size_t r = size_t(change.removed), a = size_t(change.added), k = std::min(r, a);
        std::vector<Tags> inserted(a);
        for (size_t i = 0; i < k; ++i) inserted[i] = m_chars[p + i];
        const Tags& after = m_chars[p + r];  // the character behind the change
        if (a > r) {
            const Tags* before = p + k > 0 ? &m_chars[p + k - 1] : nullptr;
            std::set<int> joining;
            for (int l : after.links)
                if (before && before->links.count(l)) joining.insert(l);
            if (r == 0)
                for (int l : after.links)
                    if (p == 0 || !m_chars[p - 1].links.count(l)) joining.insert(l);  // its first character
            if (k > 0)
                for (int l : m_chars[p + k - 1].links)
                    if (!after.links.count(l)) joining.insert(l);  // its last character, replaced
            for (size_t i = k; i < a; ++i) inserted[i].links = joining;
        }
        Tags behind = m_chars[p + r];
        for (size_t i = k; i < r; ++i) behind.targets.insert(m_chars[p + i].targets.begin(), m_chars[p + i].targets.end());
        if (r == 0 && a > 0) {
            inserted[0].bookmarks = behind.bookmarks;
            inserted[0].targets = behind.targets;
            behind.bookmarks.clear();
            behind.targets.clear();
        }
        std::vector<Tags> chars(m_chars.begin(), m_chars.begin() + ptrdiff_t(p));
        chars.insert(chars.end(), inserted.begin(), inserted.end());
        chars.push_back(behind);
        chars.insert(chars.end(), m_chars.begin() + ptrdiff_t(p + r + 1), m_chars.end());
        m_chars = std::move(chars);
    }

    std::vector<Tags> m_chars;
};

}  // namespace coretest
