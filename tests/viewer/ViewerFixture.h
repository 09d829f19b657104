#pragma once
// Session folders for the viewer's tests and benchmark: table files written with the
// working store's catalogue layouts, filled with a small hand-made session (every
// section of the report) or a large synthetic one.
#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

namespace viewerfix {

using Linha = std::vector<std::pair<const char*, QVariant>>;

// Creates the catalogue table `tabela`, appends the rows (fields by name) and saves it
// into `pasta` under the catalogue's file name.
void Grava(const QString& pasta, const QString& tabela, const std::vector<Linha>& linhas);

inline constexpr const char* kIdCurriculo = "CV0001";
inline constexpr const char* kPiloto = "41000072";
inline constexpr const char* kNaoPiloto = "31001017";

// The small session: a professor with a highest degree, three training rows, two projects
// (one with team and funders), six productions of four groups with links to projects,
// areas, keywords and theses, and three co-authors. Values carry quotes, "<" and "&".
void EscreveSessaoPequena(const QString& pastaTabelas, const QString& pastaSessao, const QString& codCurso);

// A large synthetic session: `producoes` productions of every group with references,
// areas, keywords and thesis links, `coautores` co-authors, a pilot course with projects.
void EscreveSessaoGrande(const QString& pastaTabelas, const QString& pastaSessao, int producoes, int coautores);

} // namespace viewerfix
