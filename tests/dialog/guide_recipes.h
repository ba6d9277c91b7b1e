// The shell recipes of the administrators' guide's "Transfer journal" section, taken from
// docs/administrators.md itself and run in bash as a user runs them.
#pragma once

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTest>

// The shell recipes of the guide's journal section, each by its comment line (without "# "),
// without the line that changes into the journal folder.
inline QMap<QString, QString> JournalRecipes()
{
    QFile guide(QStringLiteral(ADMINISTRATORS_GUIDE_FILE));
    if (!guide.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QString text = QString::fromUtf8(guide.readAll());
    const qsizetype start = text.indexOf(QStringLiteral("\n## Transfer journal\n"));
    const QString section =
        text.mid(start, text.indexOf(QStringLiteral("\n## "), start + 1) - start);
    QMap<QString, QString> recipes;
    QString current;
    bool inShell = false;
    for (const QString &line : section.split(u'\n')) {
        if (line.startsWith(QStringLiteral("```")))
            inShell = line == QStringLiteral("```sh");
        else if (inShell && line.startsWith(QStringLiteral("# ")))
            current = line.mid(2);
        else if (inShell && !current.isEmpty() && !line.startsWith(QStringLiteral("cd ")))
            recipes[current] += line + u'\n';
    }
    return recipes;
}

struct RecipeOutput
{
    int exitCode = -1;
    QString text;
    QString errors;
};

inline RecipeOutput RunRecipe(const QString &recipe, const QString &folder)
{
    QProcess shell;
    shell.setWorkingDirectory(folder);
    shell.start(QStringLiteral("bash"),
                {QStringLiteral("-euo"), QStringLiteral("pipefail"), QStringLiteral("-c"), recipe});
    shell.waitForFinished(60000);
    return {shell.exitStatus() == QProcess::NormalExit ? shell.exitCode() : -1,
            QString::fromUtf8(shell.readAllStandardOutput()),
            QString::fromUtf8(shell.readAllStandardError())};
}

// The guide's INSERT recipe for setting id instead of 150, for engine ("sqlite" or "postgresql").
inline QString InsertRecipe(const QMap<QString, QString> &recipes, const QString &id,
                            const QString &engine)
{
    QString recipe = recipes.value(QStringLiteral("the INSERT that puts setting 150 back"));
    const QString selected = QStringLiteral("== \"150\"");
    const QString sqlite = QStringLiteral("--arg engine sqlite");
    if (!recipe.contains(selected) || !recipe.contains(sqlite))
        QTest::qFail("the guide's INSERT recipe is not for SQLite and setting 150", __FILE__,
                     __LINE__);
    return recipe.replace(selected, QStringLiteral("== \"%1\"").arg(id))
        .replace(sqlite, QStringLiteral("--arg engine ") + engine);
}
