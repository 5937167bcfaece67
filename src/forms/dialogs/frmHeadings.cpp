/*
 * Finds the headings of a document's text by a ready rule or by a pattern the user types, lists
 * them with their positions, and stores the rule and pattern in the settings when OK closes the
 * dialog. Choosing a rule, or pausing while typing a pattern, starts a numbered search on a worker
 * thread. Each new number makes older searches stop and keeps their results from being listed. The
 * text sits behind a shared pointer, so a search still running holds its own share. OK finds the
 * shown rule's headings at once when the listed ones are stale.
 */
#include "forms/dialogs/frmHeadings.h"

#include <QComboBox>
#include <QFutureWatcher>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtConcurrent/QtConcurrentRun>

#include "forms/dialogs/DialogPlacement.h"
#include "service/Settings.h"
#include "toolkit/AnsiText.h"

namespace {

// Keys in the Headings section: the chosen entry's rule name under kRuleKey and the pattern box's
// text under kPatternKey, both read back by the constructor.
const QString kSection = QStringLiteral("Headings");
const QString kRuleKey = QStringLiteral("Rule");
const QString kPatternKey = QStringLiteral("Pattern");
// The rule name stored for a pattern of the user's.
const QString kOwnPattern = QStringLiteral("pattern");
// Typing in the pattern box looks again once the user pauses this long.
constexpr int kTypingPauseMs = 300;

using Found = pdb::Result<std::vector<pdb::Bookmark>>;

// An empty pattern of the user's finds nothing and says nothing: the box is being typed in.
Found headingsOf(const std::string& text, const pdb::HeadingRule& rule, const pdb::HeadingSearchStopped& stopped) {
    if (rule.kind == pdb::HeadingRule::Kind::Pattern && rule.pattern.empty()) return std::vector<pdb::Bookmark>{};
    return pdb::findHeadings(text, rule, stopped);
}

}  // namespace

frmHeadings::frmHeadings(QWidget* parent, std::string text)
    : ModalForm(parent, QStringLiteral("Bookmarks From Headings"), 6600, 5700),
      m_text(std::make_shared<const std::string>(std::move(text))),
      m_latestSearch(std::make_shared<std::atomic<quint64>>(0)) {
    buildControls();
    // With nothing stored, the first ready rule is the default. A stored name that matches no
    // entry gives -1 from findData, and the code below falls back to entry 0.
    const QString stored = GetSetting(kSection, kRuleKey, QLatin1String(pdb::readyHeadingRules().front().name));
    const int index = m_rules->findData(stored);
    // The stored pattern is put back only for the user's own entry. For a ready rule, ruleChosen
    // overwrites the box with that rule's pattern anyway.
    if (stored == kOwnPattern) m_pattern->setText(GetSetting(kSection, kPatternKey, QString()));
    m_rules->setCurrentIndex(index < 0 ? 0 : index);
    // setCurrentIndex does not emit activated, so the first search is started by calling
    // ruleChosen directly.
    ruleChosen(m_rules->currentIndex());
}

void frmHeadings::buildControls() {
    auto* rulesLabel = new QLabel(QStringLiteral("&Headings are"), this);
    placeTwips(rulesLabel, 120, 150, 1300, 255);
    m_rules = new QComboBox(this);
    m_rules->setObjectName(QStringLiteral("rules"));
    // Each entry's data is a rule name. ruleShown and ruleChosen look it up with readyHeadingRule,
    // and cmdOk_Click stores it.
    for (const pdb::ReadyHeadingRule& ready : pdb::readyHeadingRules())
        m_rules->addItem(QString::fromUtf8(ready.description), QLatin1String(ready.name));
    m_rules->addItem(QStringLiteral("Lines matching the pattern below"), kOwnPattern);
    rulesLabel->setBuddy(m_rules);
    placeTwips(m_rules, 1440, 105, 5040, 315);

    auto* patternLabel = new QLabel(QStringLiteral("&Pattern"), this);
    placeTwips(patternLabel, 120, 570, 1300, 255);
    m_pattern = new QLineEdit(this);
    m_pattern->setObjectName(QStringLiteral("pattern"));
    m_pattern->setToolTip(QStringLiteral("A regular expression matched against each line"));
    patternLabel->setBuddy(m_pattern);
    placeTwips(m_pattern, 1440, 525, 5040, 315);

    m_found = new QTreeWidget(this);
    m_found->setObjectName(QStringLiteral("found"));
    m_found->setRootIsDecorated(false);
    m_found->setColumnCount(2);
    m_found->setHeaderLabels({QStringLiteral("Bookmark"), QStringLiteral("Position")});
    // The caption column takes the spare width, and the position column keeps its own.
    m_found->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_found->header()->setStretchLastSection(false);
    placeTwips(m_found, 120, 960, 6360, 3240);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("count"));
    m_count->setWordWrap(true);
    placeTwips(m_count, 120, 4260, 6360, 435);

    m_add = new QRadioButton(QStringLiteral("&Add to the document's bookmarks"), this);
    placeTwips(m_add, 120, 4740, 3900, 255);
    m_replace = new QRadioButton(QStringLiteral("&Replace the document's bookmarks"), this);
    m_replace->setObjectName(QStringLiteral("replace"));
    placeTwips(m_replace, 120, 5040, 3900, 255);
    // Adding is chosen each time the dialog opens; this choice is not stored.
    m_add->setChecked(true);

    placeTwips(createOkButton(), 4080, 4740, 1155, 375);
    placeTwips(createCancelButton(), 5325, 4740, 1155, 375);

    // A single-shot timer that each edit restarts, so a search starts only after kTypingPauseMs
    // pass with no typing.
    m_typing = new QTimer(this);
    m_typing->setSingleShot(true);
    m_typing->setInterval(kTypingPauseMs);
    connect(m_typing, &QTimer::timeout, this, &frmHeadings::findHeadings);
    // activated fires only for the user's choice, so setting the index in code (the constructor,
    // the textEdited handler) starts no extra search.
    connect(m_rules, &QComboBox::activated, this, &frmHeadings::ruleChosen);
    connect(m_pattern, &QLineEdit::textEdited, this, [this] {
        // Editing the box switches the combo to the user's own pattern entry.
        m_rules->setCurrentIndex(m_rules->findData(kOwnPattern));
        newSearch();  // what an earlier pattern still finds is no longer wanted
        m_typing->start();
    });
}

frmHeadings::~frmHeadings() {
    newSearch();  // stops a search under way; it holds its own share of the text
}

void frmHeadings::ruleChosen(int index) {
    // When the entry names no ready rule, the pattern box keeps the text the user typed.
    const pdb::HeadingRule* ready = pdb::readyHeadingRule(m_rules->itemData(index).toString().toStdString());
    if (ready) m_pattern->setText(ansitext::toQString(ready->pattern));
    findHeadings();
}

pdb::HeadingRule frmHeadings::ruleShown() const {
    const pdb::HeadingRule* ready = pdb::readyHeadingRule(m_rules->currentData().toString().toStdString());
    // Any entry that names no ready rule becomes a Pattern rule built from the box's text,
    // converted back to the document's bytes.
    return ready ? *ready : pdb::HeadingRule{pdb::HeadingRule::Kind::Pattern, ansitext::fromQString(m_pattern->text())};
}

quint64 frmHeadings::newSearch() {
    // Pre-increments the shared atomic. The constructor's first search is 1, so the initial
    // m_shownSearch of 0 never matches a real search.
    return ++*m_latestSearch;
}

void frmHeadings::findHeadings() {
    // Stopping the timer keeps a pending typing pause from starting the same search a second time.
    m_typing->stop();
    const quint64 search = newSearch();
    m_count->setText(QStringLiteral("Looking for headings..."));
    // One watcher per search, parented to the dialog. It deletes itself once its result has been
    // handed to showFound, which ignores results from stale searches.
    auto* watcher = new QFutureWatcher<Found>(this);
    connect(watcher, &QFutureWatcher<Found>::finished, this, [this, watcher, search] {
        showFound(search, watcher->result());
        watcher->deleteLater();
    });
    watcher->setFuture(QtConcurrent::run(
        [text = m_text, rule = ruleShown(), latest = m_latestSearch, search] {
            return headingsOf(*text, rule, [&] { return latest->load() != search; });
        }));
}

void frmHeadings::findHeadingsNow() {
    m_typing->stop();
    const quint64 search = newSearch();
    // Runs on the GUI thread and lists at once. Taking a new number still makes any worker search
    // stale, so its late result is dropped.
    showFound(search, headingsOf(*m_text, ruleShown(), {}));
}

void frmHeadings::showFound(quint64 search, const Found& found) {
    // For example, search 3 finishing after typing has started search 4 is dropped here, so the
    // list never jumps back to an older rule.
    if (search != m_latestSearch->load()) return;
    m_shownSearch = search;
    m_found->clear();
    m_headings.clear();
    // On failure the list stays empty and the label shows the error's description instead of a
    // count.
    if (!found.ok()) {
        m_count->setText(QString::fromStdString(found.error().description));
    } else {
        m_headings = *found;
        QList<QTreeWidgetItem*> rows;
        // All rows are built first and added in one call.
        rows.reserve(qsizetype(m_headings.size()));
        for (const pdb::Bookmark& heading : m_headings) {
            auto* row = new QTreeWidgetItem({ansitext::toQString(heading.caption), QString::number(heading.position)});
            row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
            rows.append(row);
        }
        m_found->addTopLevelItems(rows);
        // For example, 0 headings gives the no-heading sentence, 1 the singular, and 12 gives "12
        // headings found.".
        m_count->setText(m_headings.empty() ? QStringLiteral("No line of the document is a heading by this rule.")
                         : m_headings.size() == 1 ? QStringLiteral("1 heading found.")
                                                  : QStringLiteral("%1 headings found.").arg(m_headings.size()));
    }
    // OK is enabled only with at least one heading, so an error or an empty result leaves it
    // disabled.
    cmdOk->setEnabled(!m_headings.empty());
}

bool frmHeadings::replacesBookmarks() const {
    return m_replace->isChecked();
}

void frmHeadings::cmdOk_Click() {
    // OK pressed before the typing pause ended or the search was done: the headings are
    // those of the rule shown, found now.
    if (m_shownSearch != m_latestSearch->load()) findHeadingsNow();
    // When even the search just run finds no heading, the dialog stays open and nothing is stored.
    if (m_headings.empty()) return;
    // Stored only when the dialog closes with headings; the constructor restores both values.
    SaveSetting(kSection, kRuleKey, m_rules->currentData().toString());
    SaveSetting(kSection, kPatternKey, m_pattern->text());
    ModalForm::cmdOk_Click();
}
