#pragma once
// The Load File dialog: the text file (or an EPUB, HTML or Markdown book) to cut into new
// documents, its encoding and the bookmarks to make of its headings, and the new
// documents' directory, base name and maximum size. The caller shows it modally
// through Prompts, reads Cancel, the three boxes, maxSizeBytes() and encoding(), and
// destroys it; the choices are remembered in the settings section "LoadFile" and come
// back the next time.

#include <optional>

#include "core/headings.h"
#include "core/text_encoding.h"
#include "forms/dialogs/ModalForm.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

class frmLoadFile : public ModalForm {
    Q_OBJECT

public:
    explicit frmLoadFile(QWidget* parent = nullptr);
    // Runs Form_Unload unless the caller already did.
    ~frmLoadFile() override;

    QLineEdit* txtFile;
    QPushButton* cmdFile;
    // "Detect", "UTF-8" and "Windows-1252", in the order of pdb::TextEncoding.
    QComboBox* cmbEncoding;
    // "(None)", then the ready heading rules: each new document gets a bookmark for each
    // heading in its text.
    QComboBox* cmbBookmarks;
    QLineEdit* txtDirectory;
    QPushButton* cmdDirectory;
    QLineEdit* txtDocName;
    QComboBox* cmbMaxSize;

    // Stores the three boxes, the size's list index and the encoding's name in the
    // settings; only the first call does anything.
    void Form_Unload();
    // The chosen maximum size in bytes: "5K" gives 5120, "90K" 92160.
    int maxSizeBytes() const;
    // How the text file's bytes are to be read.
    pdb::TextEncoding encoding() const;
    // The rule by which the new documents get bookmarks from their headings; none for "(None)".
    std::optional<pdb::HeadingRule> headingRule() const;

private:
    void buildControls();
    QGroupBox* buildNewDocumentsGroup();
    void connectSignals();
    void Form_Load();
    void cmdFile_Click();
    void cmdDirectory_Click();

    bool m_unloaded = false;
};
