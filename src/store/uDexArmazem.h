#pragma once
// The working store: one client table per file "*.cds" in the tables folder or in the
// session folder (Ambiente().pastaTabelas / pastaSessao). Loading and saving by name, the
// session filter, the grid-title sort, the copies of CV tables and the final save order.
//
// Names compare without regard to letter case: "fl_outra_atuacao.cds" finds the file
// written as "Fl_Outra_Atuacao.cds", and saving under another spelling replaces it.
//
// Installation files: the tables folder's "*.cds" files are deleted whenever a session
// closes (the reference archive brings the shared ones back at the next start). The
// installation therefore also keeps a read-only pristine copy of every file it ships in
// Tabelas/Originais/ (PastaOriginais()); a missing installation file is restored from
// there before the tables folder is searched, so shipped data is never lost.
#include "platform/ClientDataSet.h"

#include <QString>
#include <QStringList>
#include <functional>


// Search modes of CarregaTabela.
enum TModoBusca : int {
    mbSessao = 0,             // session folder only
    mbTabelas = 1,            // tables folder only
    mbSessaoOuTabelas = 2,    // session folder, else tables folder
    mbTabelasOuSessao = 3,    // tables folder, else session folder
};

// Flags of FiltraTabelaSessao (the same numbers as the session flags of the CV queries).
enum TFlagSessao : unsigned {
    fsPesquisador = 0x01,     // NRO_ID_TARQ = slot 0
    fsAnoBase = 0x02,         // ANO_BASE (or AnoBase) = slot 1
    fsAtividade = 0x04,       // SEQ_ATIVIDADE = slot 2
    fsFuncao = 0x40,          // SEQ_FUNCAO_ATIV = slot 6
};

// Fills `tabela` from the file `nome` (".cds" appended when the name has no extension),
// searched by `modo` in the session and tables folders, ignoring letter case. A file that
// cannot be read is skipped (modes 2 and 3 then try the other folder).
// When no folder gave a file and `nome` is an absolute path of an existing file, that file
// is loaded; a relative name is never looked up in the current directory. With
// `filtraAno`, a loaded table is filtered to the base year (FiltraTabelaSessao {2}).
// Returns whether a file was loaded; a table that was not loaded keeps what it held.
// A damaged file of the session folder is moved to PastaTabelasDanificadas() and the
// professor is told (TextoTabelaSessaoDanificada), so the next save cannot write over it.
bool CarregaTabela(plat::TClientDataSet& tabela, const QString& nome, int modo, bool filtraAno);

// Where damaged session tables are kept: the tables folder's "Danificadas/".
QString PastaTabelasDanificadas();
// Moves a damaged table file there (named after its session folder, file and time); the
// path it got, or empty when it could be neither moved nor copied.
QString GuardaTabelaDanificada(const QString& caminho);
QString TextoTabelaSessaoDanificada(const QString& arquivo, const QString& guardado);

// Writes every row of `tabela` (whatever filter or range it shows; change log merged into
// the rows) to `nome` + ".cds" in the session folder (`naSessao`) or the tables folder,
// atomically, replacing the file of that name in any letter case. A closed table is opened
// first. Failures (a table without fields or rows, a folder that is not set or cannot be
// written) raise; the previous file is then intact.
void SalvaTabela(plat::TClientDataSet& tabela, const QString& nome, bool naSessao);

// Copies the fields and rows of any dataset into a new table (CopiaDataSet) and saves it.
void CopiaESalvaTabela(plat::TDataSet& origem, const QString& nome, bool naSessao);

// The filter text of a flag set for `tabela` (parts in parentheses joined by " AND ";
// texts quoted with doubled quotes). Empty for an empty set.
QString FiltroSessao(const plat::TDataSet& tabela, unsigned flags);
// Restricts `tabela` to the current session's rows and switches filtering on.
void FiltraTabelaSessao(plat::TDataSet& tabela, unsigned flags);
// A text value as a filter literal: 'O''Brien'.
QString LiteralFiltro(const QString& valor);

// Grid title click: ascending order by the last index whose fields are exactly `campo`;
// natural order when there is none. Always ascending, also when called twice.
void AlternaOrdemIndice(plat::TClientDataSet& tabela, const QString& campo);

// ---- Installation files and their pristine copy ---------------------------------------------

// Tabelas/Originais/ of the installation: the tables folder + "Originais/" when there is one,
// else the installation's (Ambiente().pastaOriginais) when the tables folder is the user's copy.
QString PastaOriginais();
// Copies the pristine installation file `nomeArquivo` into the tables folder when it is
// missing there. True when the file is present afterwards.
bool RestauraTabelaOriginal(const QString& nomeArquivo);
// Restores every missing installation file; returns how many were restored.
int RestauraTabelasOriginais();

// Loads the shipped table `nomeArquivo` of the tables folder `pasta` into `tabela`. When
// `pasta` is the installation's tables folder, a missing file is restored from the pristine
// copy first, and a damaged one is read from the pristine copy. Raises a message that names
// the file when neither can be read (TextoTabelaInstalacaoIlegivel).
void CarregaTabelaInstalacao(plat::TClientDataSet& tabela, const QString& pasta, const QString& nomeArquivo);
QString TextoTabelaInstalacaoIlegivel(const QString& arquivo, const QString& motivo);

// Whether a bare file name is one the reference archive may bring back into the tables
// folder: a ".cds" file of a catalogue table kept there. Never an archive, a log, a lock or a
// session backup.
bool NomeDoArquivoReferencia(const QString& nome);

// ---- Copies of CV tables ----------------------------------------------------------------------

// Which rows of a CV table a copy takes.
enum class TRecorteCV {
    Todas,              // every row (SELECT * FROM table)
    DoPesquisador,      // WHERE NRO_ID_TARQ = the professor's CV identifier (bound, not pasted)
    InstituicoesRaiz,   // WHERE Cod_Inst = Cod_Inst_Macro (EN_INSTITUICAO)
};

// The query through which the copies read the CV database (the researcher data module's
// dstTabelasEmFlat). Installed by that module; without one, copies do nothing.
class IConsultaTabelasCV {
public:
    virtual ~IConsultaTabelasCV() = default;
    // Opens the rows of `tabela` the cut asks for and returns the open dataset.
    virtual plat::TDataSet& AbreTabela(const QString& tabela, TRecorteCV recorte, const QString& idCV) = 0;
    // Closes the query and takes the restriction off again; called also after an error.
    virtual void FechaTabela() = 0;
};
void DefineConsultaTabelasCV(IConsultaTabelasCV* consulta);
IConsultaTabelasCV* ConsultaTabelasCV();

// Copies a CV table into the store: shared copies into the tables folder (nothing is done
// and true returned when the file already exists there), per-professor copies into the
// session folder. Every error is swallowed; returns false whenever it copied (or tried).
bool CopiaTabelaCV(const QString& nome, bool porPesquisador);

// Rebuilds the reference archive "ProQuorelProfessor.cfg" from the tables folder's files
// (the packing of the file-generation unit). Installed by that unit; none by default.
using TCompactador = std::function<bool(const QString& arquivoDestino, const QString& pastaOrigem)>;
void DefineCompactadorReferencia(TCompactador compactador);
// The names an archive holds (raises when it cannot be read); installed with the packer.
using TListaReferencia = std::function<QStringList(const QString& arquivo)>;
void DefineListaReferencia(TListaReferencia lista);

// Makes sure the reference copies exist: the five shared ones (all tried), then the three
// per-professor ones (always). The reference archive is rebuilt when any shared copy was
// missing, and also when the archive is missing, cannot be read or lacks one of them (a run
// killed between the copies and the rebuild would otherwise leave them loose for good).
void AtualizaTabelasReferencia();
// The names of the five shared copies, as their files are written.
QStringList TabelasReferencia();

// ---- Final save --------------------------------------------------------------------------------

// What the final save writes, in its order. The researcher data module fills this with its
// queries and the other modules' save steps; a null member or empty step is skipped.
struct TTabelasSessao {
    std::function<void()> preencheInfoGerais;                // run before Fl_Info_Gerais is saved
    plat::TClientDataSet* infoGerais = nullptr;               // Fl_Info_Gerais
    plat::TClientDataSet* formacaoMaxima = nullptr;           // Fl_Formacao_Maxima
    plat::TClientDataSet* complNumOrientandos = nullptr;      // Fl_Numero_Orientados_Complemento
    plat::TClientDataSet* outraAtuacao = nullptr;             // Fl_Outra_Atuacao
    plat::TDataSet* pesquisador = nullptr;        // copied as En_Recurso_Humano
    plat::TDataSet* vinculoIES = nullptr;         // En_Vinculo_IES
    plat::TDataSet* professorVisitante = nullptr; // En_Professor_Visitante
    plat::TDataSet* atuacaoAcademica = nullptr;   // En_Atuacao_Academica
    plat::TDataSet* numeroOrientandos = nullptr;  // En_Numero_Orientados
    plat::TDataSet* treinamento = nullptr;        // En_Treinamento
    std::function<void()> revisaTreinamentos;     // then its revision (ANO_MES)
    std::function<void()> gravaProjetos;          // the project tables
    plat::TClientDataSet* producoesSelecionadas = nullptr;     // Fl_Producoes_Selecionadas
    plat::TClientDataSet* producoesNaoSelecionadas = nullptr;  // Fl_Producoes_Nao_Selecionadas
    std::function<void()> gravaProducao;          // the production save
};

// Writes the whole session in the fixed order above, with the hourglass shown (and
// restored on error). The first failing step's error reaches the caller.
void GravaTabelasSessao(const TTabelasSessao& tabelas);
