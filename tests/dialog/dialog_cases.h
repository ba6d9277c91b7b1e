// The base of the dialog's case classes: every case starts from a fresh DialogFixture on the
// class's backend, set up as far as the class asks, and fails when it left a scripted answer to a
// message box unused.
#pragma once

#include "dialog_fixture.h"

#include <QObject>

#include <memory>

// How far the world is set up before each case runs.
enum class CaseStart {
    // A fixture alone: no client databases, no dialog.
    Fixture,
    // The sample clients, and no dialog yet.
    SampleClients,
    // The sample clients and the dialog open, not connected.
    OpenDialog,
    // The sample clients and the dialog connected to client 1001's year 2026.
    Connected,
};

class DialogCases : public QObject
{
    Q_OBJECT

protected:
    DialogCases(DialogBackend backend, CaseStart start) : m_backend(backend), m_start(start) {}

    // What a case class adds to the start: data beside the sample clients, made before the
    // dialog opens; the case's own state once the start is reached; and its tidying after the
    // case, while the fixture is still there.
    virtual void addData() {}
    virtual void startCase() {}
    virtual void endCase() {}

    // Whether the backend commits the delete apart from the move (SQLite files: a file in WAL
    // mode commits on its own).
    bool deleteCommitsApart() const { return m_backend == DialogBackend::Sqlite; }

    const DialogBackend m_backend;
    std::unique_ptr<DialogFixture> m_fixture;

private slots:
    void init();
    void cleanup();

private:
    const CaseStart m_start;
};
