#pragma once
// quorel-export's exit statuses and a coordinator's batch: the names of each CV's files in the
// output folder, one summary row per CV (written by the CV's own process, read by the batch)
// and the summary as a page, a spreadsheet file and a terminal table. QtCore only.
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace lote {

// What a run ends with; scripts read it. The numbers never change.
enum TSaida : int {
    SaidaGravado = 0,             // the delivery file was written (and mailed, when asked)
    SaidaFalha = 1,               // anything else that stopped the run
    SaidaArgumentos = 2,          // bad arguments; nothing was done
    SaidaErrosVerificacao = 3,    // the check found errors; no file
    SaidaErrosValor = 4,          // the export counted value errors; no file
    SaidaCorreioFalhou = 5,       // the file was written but the mail was not sent
};
// "arquivo gravado", "erros na verificação", ...
QString TextoSaida(int codigo);
// The status of a whole batch: 0 when every CV's file was written; 1 when some CV failed;
// else 3 when some CV's check found errors; else 4.
int SaidaLote(const QList<int>& codigos);

// One CV of a batch. Counts are -1 when unknown (the run stopped before the session).
struct TLinhaResumo {
    QString banco;                 // the CV database as given
    QString professor, cv, programa, ano;
    int codigo = SaidaFalha;
    int bibliografica = -1, tecnica = -1, artistica = -1, coautores = -1;
    int erros = -1;                // the check's errors or the value errors
    QString arquivo;               // delivery file written by this run (path)
    QString relatorio;             // error report written by this run (path)
    QString observacao;            // why a failed run stopped

    QJsonObject ParaJson() const;
    static TLinhaResumo DeJson(const QJsonObject& o);
};

// The base name of each input's files, in the order given: the database's file name without
// its extension; names that repeat (letter case ignored) get "-2", "-3", ... in order.
QStringList NomesSaida(const QStringList& bancos);
// The files of a base name in the output folder.
inline QString ArquivoEntrega(const QString& base) { return base + QStringLiteral(".xml"); }
inline QString ArquivoErros(const QString& base) { return base + QStringLiteral("_erros.htm"); }
inline constexpr const char* kResumoHtml = "resumo.html";
inline constexpr const char* kResumoCsv = "resumo.csv";

QStringList Colunas();
// The row's cells in the order of Colunas(); file cells hold the file's name only.
QStringList Celulas(const TLinhaResumo& l);

// UTF-8 with a byte-order mark (spreadsheets then read the accents right), ';' between
// fields (the list separator of Brazilian spreadsheets), quotes as RFC 4180 says.
QByteArray ResumoCsv(const QList<TLinhaResumo>& linhas);
// A UTF-8 page with the same table; file names link to the files beside it.
QByteArray ResumoHtml(const QList<TLinhaResumo>& linhas, const QString& titulo);
// The same table aligned in columns, for the terminal.
QString ResumoTexto(const QList<TLinhaResumo>& linhas);

// The check's errors as a page (the lines of the check's text report: sections at the left,
// records indented by two spaces, errors by four).
QByteArray RelatorioVerificacaoHtml(const QString& titulo, const QStringList& linhas);

} // namespace lote
