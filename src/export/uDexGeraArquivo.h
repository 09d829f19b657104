#pragma once
// Generation of the delivery file, and the packing and unpacking of working-store files.
//
// GeraArquivoEnvio(email) asks whether a selected publication is still in press, lets the
// professor choose the file (".xml" added to a name without extension before the overwrite
// question), runs the export driver, announces the result and offers to send the file by
// e-mail. The window parts — the generation window, its save dialog, the mail dialog — and
// the driver are actions: the widget layer installs its windows (InstalaJanelasGeraArquivo,
// uDexGeraArquivoForm.h), tests install their own; questions and messages go through the
// message dialogs (utkvDialogs.h), whose presenter tests replace.
//
// CompactaArquivos / DescompactaArquivo serve the reference archive of the tables folder
// ("ProQuorelProfessor.cfg") and the session backups (session folder name + ".b1"); the
// session helpers below put them together for the session start and close.
//
//   InstalaCompactacao();                       // once: the store and the session start use them
//   RestauraArquivoReferencia();                // session start
//   if (ExisteCopiaSessao() && <professor says yes>) RestauraCopiaSessao();
//   ...
//   EncerraArquivosSessao();                    // session close
#include "components/utkvCompress.h"
#include "export/uExpXMLNorvaClass.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// The generation window (`TfDexGeraArquivo`): exists only inside GeraArquivoEnvio, is never
// shown, and while it exists the packing reports its progress into it.
class IDexJanelaGeraArquivo {
public:
    virtual ~IDexJanelaGeraArquivo() = default;
    // The progress bar and the label with the name of the file being packed.
    virtual void MostraProgresso(int posicao, int total, const QString& nomeArquivo) = 0;
};

// What the save dialog is opened with.
struct TDialogoSalvarArquivo {
    QString pastaInicial;       // the tables folder (or the folder of the last name chosen)
    QString nomeArquivo;        // session folder name + ".xml"
    QString filtro;             // "*.xml (arquivo para envio à pós-graduação)|*.xml"
    QString extensaoPadrao;     // "xml"
};

struct TAcoesGeraArquivo {
    // Creates the generation window; empty: no window (no progress shown).
    std::function<std::unique_ptr<IDexJanelaGeraArquivo>()> CriaJanela;
    // The save dialog: the name chosen, or nullopt when the professor cancels. It asks nothing
    // about an existing file (the flow asks once the extension is known). Empty: cancelled.
    std::function<std::optional<QString>(IDexJanelaGeraArquivo* janela, const TDialogoSalvarArquivo& dialogo)> EscolheArquivo;
    // The export driver; empty: GerarArquivoXML.
    std::function<TResultadoExportacaoXML(const QString& arquivo)> GeraXML;
    // The mail dialog (TfDexEnvioMensagem::EnviaArquivoCorreio); empty: no mail is offered.
    std::function<void(const QString& Para, const QString& De, const QString& Assunto, const QString& Anexo)> EnviaCorreio;
};

// Installs the actions; returns the previous ones.
TAcoesGeraArquivo DefineAcoesGeraArquivo(TAcoesGeraArquivo acoes);

// True when the file was written without errors. Every false path writes nothing.
bool GeraArquivoEnvio(const QString& EmailProfessor);

// The generation window while GeraArquivoEnvio runs; null at all other times.
IDexJanelaGeraArquivo* JanelaGeraArquivo();

// Texts of the generation.
QString TextoConfirmacaoPrelo();
QString TextoSucessoGeracao(const QString& arquivo);     // from the session values 8 and 10
QString TextoSubstituiArquivo(const QString& arquivo);
QString AssuntoArquivoProfessor();                       // from the session values 1 and 11
// ".xml" appended when the file name has no extension.
QString NomeArquivoComExtensao(const QString& nome);

// ---- Packing ------------------------------------------------------------------------------

// Packs the folder's ".cds" files, then its "Visualizador.htm" and the per-CV file (".bcv" of
// the tables folder) when they exist, into the archive ArquivoDestino (our kind, bare names).
// The archive is written aside and renamed over the old one, so a failed packing leaves the
// previous archive as it was. Writes the list to the packing log (best effort). False when
// ArquivoDestino is empty, when there is no ".cds" file (message shown) or when the packing
// fails (message shown only while the generation window exists); `motivo` then gets why
// ("Não foi possível gravar …: sem espaço em disco").
bool CompactaArquivos(const QString& ArquivoDestino, const QString& PastaOrigem, QString* motivo = nullptr);

// The files CompactaArquivos packs from PastaOrigem, in their order (full paths). Only
// regular files count.
QStringList ArquivosACompactar(const QString& PastaOrigem);

// The packing log: the tables folder + "ProQuorel.log"; empty when no tables folder is set.
QString ArquivoLogCompactacao();

// Unpacks every file of the archive that `aceita` takes (empty: all) into PastaDestino
// (created as needed), overwriting; with SemCaminhos the stored folders are dropped;
// `progresso` (may be empty) stands for the progress bar and label. The kind comes from the
// first bytes (ours or ZIP); another start raises EtkvCompressTipo with "Tipo de compactação
// do arquivo "<name>" não é suportado". Other failures raise EtkvCompress, and then nothing
// of the archive was written. The session start reaches it through the unpacker seam of
// session/uDexArquivoReferencia.h, which InstalaCompactacao fills. (Pass the progress as
// TProgressoCompactacao: a bare {} would also fit the seam's filter.)
void DescompactaArquivo(const QString& ArquivoOrigem, const QString& PastaDestino, bool SemCaminhos,
                        const TProgressoCompactacao& progresso, const TFiltroExpansao& aceita = {});

// ---- Session start and close ---------------------------------------------------------------

// Session start: unpacks the reference archive into the tables folder (bare names; only the
// tables it may hold, NomeDoArquivoReferencia: never a backup, a log or an archive), then
// restores from the installation's pristine copy every installation file still missing. A
// missing archive (first run) is not an error; an archive that cannot be read raises its
// error after the pristine files were restored.
void RestauraArquivoReferencia();

// The session backup of the current session exists.
bool ExisteCopiaSessao();
// Unpacks the session backup into the session folder (bare names). Raises on failure.
void RestauraCopiaSessao();

// Session close, first step: deletes the tables folder's ".cds" files that the reference
// archive holds or that the installation's pristine copy can bring back; the others stay.
// Only when no other run of the installation is in the tables folder (they read those
// copies). Returns the number deleted.
int ApagaTabelasCompartilhadas();
// The same deletion without asking about other runs (the caller knows it is alone).
int ApagaCopiasCompartilhadas();
// The end of a run: leaves the tables folder; the last run out deletes the shared copies.
void DeixaPastaTabelas();

// Session close, backup: packs the session folder into its backup (the old backup is
// replaced only by a complete new one); on success deletes the files it packed from the
// session folder (regular files only: a link is never followed nor packed), the temporaries
// interrupted writes left there, and removes the folder (when nothing else is left in it).
// A session folder that is a link is neither packed nor emptied. False when the packing
// failed, with why in `motivo`: the session folder then stays as it is.
bool GuardaCopiaSessao(QString* motivo = nullptr);

// ApagaTabelasCompartilhadas, then GuardaCopiaSessao, then the session is given back (its
// lock released). Errors are not raised; returns GuardaCopiaSessao's result, with why it
// failed in `motivo` (for TextoSessaoNaoGuardada).
bool EncerraArquivosSessao(QString* motivo = nullptr);
// What the professor is told when the session close could not keep the session.
QString TextoSessaoNaoGuardada(const QString& motivo);

// Makes CompactaArquivos the store's packer of the reference archive (with the archive's list
// of names, so the store knows when the archive lacks a table) and DescompactaArquivo the
// session start's unpacker (session/uDexArquivoReferencia.h). Called once at start-up.
void InstalaCompactacao();
