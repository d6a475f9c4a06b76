#ifndef QNL_TESTS_APP_PROJECTFIXTURES_H
#define QNL_TESTS_APP_PROJECTFIXTURES_H

#include "AppUnderTest.h"
#include "app/ProjectViews.h"
#include "gui/desktop/CommandIds.h"

#include <QDir>
#include <QList>
#include <QRegularExpression>
#include <QString>

/// The figures of a cost line, in order (cost, duplications, losses, deep coalescences).
inline QList<int> Figures(const QString& line) {
    static const QRegularExpression kNumber(QStringLiteral("\\d+"));
    QList<int> figures;
    for (const QRegularExpressionMatch& m : kNumber.globalMatch(line))
        figures << m.captured().toInt();
    return figures;
}

/// The example project every user meets first.
inline QString ExampleProject() {
    return QDir(QStringLiteral(QNL_EXAMPLES)).filePath(QStringLiteral("primates.qnl"));
}

/// Writes into folder a project of blocks gene families over the species A, B and C, each
/// family titled "family N" (from 1) with one gene tree; with internalLabels its tree names
/// its internal nodes. Returns the file's path.
inline QString WriteFamilies(const QString& folder, int blocks, bool internalLabels = false) {
    QString text = QStringLiteral("#NEXUS\nBEGIN TAXA;\n\tDIMENSIONS NTAX = 3;\n"
                                  "\tTAXLABELS A B C;\nENDBLOCK;\n");
    for (int i = 1; i <= blocks; ++i)
        text += QStringLiteral("BEGIN DISTRIBUTION;\n\tTITLE = 'family %1';\n\tNTAX = 4;\n"
                               "\tRANGE a1: A, a2: A, b: B, c: C;\n"
                               "\tTREE g = %2;\nENDBLOCK;\n")
                    .arg(i)
                    .arg(internalLabels ? QStringLiteral("(((a1,b)x,a2)y,c)")
                                        : QStringLiteral("(((a1,b),a2),c)"));
    text +=
        QStringLiteral("BEGIN TREES;\n\tTREE s = ((A,B),C);\n\tTREE t = ((A,C),B);\nENDBLOCK;\n");
    const QString path = QDir(folder).filePath(QStringLiteral("families%1.qnl").arg(blocks));
    return WriteBytes(path, text.toUtf8()) ? path : QString();
}

/// Writes into folder a study of species species (named "Species_number_N", a balanced
/// species tree) and one family, "wide family", with a gene in every species but the last
/// quarter and a duplication at its root: a study too large to show its names in a window.
/// Returns the file's path.
inline QString WriteManySpecies(const QString& folder, int species) {
    QString names;
    for (int i = 1; i <= species; ++i)
        names += QStringLiteral(" Species_number_%1").arg(i);
    // A balanced tree over first ... last, leaves named by name(i).
    const auto balanced = [](int first, int last, auto name, auto& self) -> QString {
        if (first == last) return name(first);
        const int middle = (first + last) / 2;
        return QStringLiteral("(%1,%2)").arg(self(first, middle, name, self),
                                             self(middle + 1, last, name, self));
    };
    const auto speciesName = [](int i) { return QStringLiteral("Species_number_%1").arg(i); };
    const int sampled = species - species / 4;
    QString range;
    for (int i = 1; i <= sampled; ++i)
        range += QStringLiteral("%1g%2: Species_number_%2").arg(i == 1 ? "" : ", ").arg(i);
    const auto geneName = [](int i) { return QStringLiteral("g%1").arg(i); };
    const QString half = balanced(1, sampled, geneName, balanced);
    // The duplication: the family's tree twice over, the second copy's genes renamed.
    QString copy = half;
    copy.replace(QLatin1Char('g'), QStringLiteral("h"));
    for (int i = 1; i <= sampled; ++i)
        range += QStringLiteral(", h%1: Species_number_%1").arg(i);
    const QString text =
        QStringLiteral("#NEXUS\nBEGIN TAXA;\n\tDIMENSIONS NTAX = %1;\n\tTAXLABELS%2;\nENDBLOCK;\n"
                       "BEGIN DISTRIBUTION;\n\tTITLE = 'wide family';\n\tNTAX = %3;\n"
                       "\tRANGE %4;\n\tTREE g = (%5,%6);\nENDBLOCK;\n"
                       "BEGIN TREES;\n\tTREE s = %7;\nENDBLOCK;\n")
            .arg(species)
            .arg(names)
            .arg(2 * sampled)
            .arg(range, half, copy, balanced(1, species, speciesName, balanced));
    const QString path = QDir(folder).filePath(QStringLiteral("species%1.qnl").arg(species));
    return WriteBytes(path, text.toUtf8()) ? path : QString();
}

/// Opens path as trees, as the Open command does, and makes its species-tree window the
/// active one (the analyses' commands are its own); that window, or null.
inline GeneTangleView* OpenProject(AppUnderTest& app, const QString& path) {
    app.prompts.openFiles << path;
    app.prompts.choices << 0;
    app.Command(kCmdOpen);
    const auto tangles = app.Windows<GeneTangleView>();
    if (tangles.empty()) return nullptr;
    app.Frame().ActivateWindow(tangles.back());
    return tangles.back();
}

#endif
