#pragma once
// The directory dialog: a drive list over a directory list. The caller sets InitDir, shows
// the dialog modally through Prompts, reads Cancel and Dir, and destroys it. The list
// starts in the current directory; a double click enters a folder, ".." goes up, but not
// above the chosen drive's root.

#include <QString>

#include "forms/dialogs/ModalForm.h"

class QComboBox;
class QFileSystemModel;
class QLabel;
class QListView;
class QModelIndex;

class frmDirectory : public ModalForm {
    Q_OBJECT

public:
    explicit frmDirectory(QWidget* parent = nullptr);

    QString InitDir() const { return m_initDir; }
    // Stores `dir`; unless it is empty, chooses the drive that holds it and shows the
    // directory itself (with or without a trailing separator), or, when it cannot be shown
    // (a folder not made yet, a file), the nearest of its ancestors that can. When none can,
    // the list stays where it is, without a message.
    void setInitDir(const QString& dir);
    // The directory the list shows, in the platform's form.
    QString Dir() const { return m_dir; }

    QComboBox* cmbDrive;
    QListView* lstFolders;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void connectSignals();
    void Form_Load();
    void cmbDrive_Change(int index);
    void lstFolders_Change(const QString& path);
    void lstFolders_DblClick(const QModelIndex& index);

    QStringList drives() const;
    QString driveRoot(int index) const;
    int driveIndexOf(const QString& path) const;
    // Shows the directory `path` in the list; empty on success, else why it cannot.
    QString showDirectory(const QString& path);
    void showPath();
    void reportProblem(const QString& problem);

    QFileSystemModel* m_model;
    QLabel* m_path;
    QString m_initDir;
    QString m_dir;
    int m_driveIndex = -1;
};
