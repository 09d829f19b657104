#pragma once
// The catalogue of the working store: every table file with its fields in stored order,
// types and sizes, its index definitions and maintained aggregates, plus the in-memory
// tables the data modules define without a file. The data modules create their client
// datasets from here, the tests and the tools check files against it, and the viewer
// reads the same files, so this is the one place where a table's layout is written down.
//
//   plat::TClientDataSet cds;
//   dexcat::CriaTabela(cds, "Fl_Outra_Atuacao");     // defined, created empty and open
//   const dexcat::TTabela& t = dexcat::Tabela("fl_outra_atuacao.cds");   // any letter case
//
// Table and file names compare without regard to letter case; a trailing ".cds" is ignored.
#include "platform/ClientDataSet.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace dexcat {

// Where a table's file lives.
enum class TLocal : std::uint8_t {
    Sessao,    // the session folder of one professor, programme and base year
    Tabelas,   // the tables folder (shared copies of CV tables, installation lists)
    Memoria,   // no file: defined by a data module and kept in memory only
};

// Where a table's layout comes from.
enum class TOrigem : std::uint8_t {
    Modulo,         // defined by the module: the stored layout is exactly the one listed
    CopiaConsulta,  // a copy of a query with a declared field list: these fields in this order;
                    // types are those the query gives (listed here as the CV database has them)
    CopiaCV,        // all columns of a CV table (plus listed extras): the host's database may
                    // carry further columns, readers address fields by name only
};

struct TCampo {
    QString nome;
    plat::TFieldType tipo = plat::ftUnknown;
    int tamanho = 0;   // characters of a String, 0 elsewhere
};

struct TIndice {
    QString nome;
    QString campos;             // "A;B"
    plat::TIndexOptions opcoes = 0;
};

struct TAgregado {
    QString nome;
    QString expressao;          // "MAX(SEQ_FINANCIADOR)"
};

struct TTabela {
    QString nome;               // table name as the module writes it ("Fl_Outra_Atuacao")
    QString arquivo;            // file name in its folder ("Fl_Outra_Atuacao.cds"); empty for Memoria
    TLocal local = TLocal::Sessao;
    TOrigem origem = TOrigem::Modulo;
    bool instalacao = false;    // a copy ships in the tables folder (and in its pristine copy)
    bool filtradaPorAno = false; // an installation list with rows per base year
    std::vector<TCampo> campos;
    std::vector<TIndice> indices;
    std::vector<TAgregado> agregados;

    const TCampo* campo(const QString& nomeCampo) const;   // ignoring case; null when absent
};

// Every table of the catalogue, in catalogue order.
const std::vector<TTabela>& Catalogo();
// The installation files (those with `instalacao` set), in catalogue order.
std::vector<const TTabela*> TabelasInstalacao();

// By table name or file name, ignoring letter case and a trailing ".cds"; null when absent.
const TTabela* BuscaTabela(const QString& nome);
// Same; raises plat::Exception naming the table when it is not in the catalogue.
const TTabela& Tabela(const QString& nome);

// Gives a closed or open table the catalogue's field and index definitions and declares its
// aggregates (the table ends closed; rows kept from before are dropped at CreateDataSet).
void DefineEstrutura(plat::TClientDataSet& tabela, const TTabela& def);
// DefineEstrutura + CreateDataSet: an empty, open table of the catalogue's layout.
void CriaTabela(plat::TClientDataSet& tabela, const TTabela& def);
void CriaTabela(plat::TClientDataSet& tabela, const QString& nome);

// Compares an open table with its catalogue entry. For module tables and query copies the
// stored fields must be exactly the listed ones in order, with type and size (query copies
// are compared by name and order only when `tiposDeConsulta` is set, because the query
// decides their types); for CV copies the listed fields must be present. Indexes listed must
// exist with the same fields. Returns one text per difference; empty when the table matches.
QStringList ConfereEstrutura(const plat::TClientDataSet& tabela, const TTabela& def,
                             bool tiposDeConsulta = false);

// "String(40)", "Smallint", ... as the catalogue writes types.
QString DescreveTipo(plat::TFieldType tipo, int tamanho);

} // namespace dexcat
