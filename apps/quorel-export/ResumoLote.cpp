/*
 * Turns a batch's per-CV TLinhaResumo rows into its outputs. Exit codes become text and are
 * combined into one batch status, and rows go to and from JSON to carry each child process's
 * result. Colunas and Celulas fix one column order, which the CSV, HTML and terminal renderings
 * all share. NomesSaida gives each input a unique base name, and RelatorioVerificacaoHtml turns
 * the check's indented text report into a page. The HTML and text renderers pick the numeric and
 * file columns by position, so any change to the column order must be made in Colunas, Celulas and
 * those positions together.
 */
#include "quorel-export/ResumoLote.h"

#include <QFileInfo>
#include <QJsonValue>
#include <QSet>
#include <QUrl>

#include <algorithm>

namespace lote {

QString TextoSaida(int codigo)
{
    switch (codigo) {
    case SaidaGravado: return QStringLiteral("arquivo gravado");
    case SaidaFalha: return QStringLiteral("falha");
    case SaidaArgumentos: return QStringLiteral("argumentos inválidos");
    case SaidaErrosVerificacao: return QStringLiteral("erros na verificação");
    case SaidaErrosValor: return QStringLiteral("erros de valor");
    case SaidaCorreioFalhou: return QStringLiteral("arquivo gravado, e-mail não enviado");
    // Codes outside the enum keep their number in the text, e.g. 9 gives "falha (9)".
    default: return QStringLiteral("falha (%1)").arg(codigo);
    }
}

// Any code other than 0, 3 or 4, including 5, makes the whole batch 1 at once; otherwise 3
// outranks 4. Examples: [0,4,3] gives 3, [0,5] gives 1, and an empty list gives 0.
int SaidaLote(const QList<int>& codigos)
{
    bool verificacao = false, valor = false;
    for (int c : codigos) {
        if (c == SaidaErrosVerificacao) verificacao = true;
        else if (c == SaidaErrosValor) valor = true;
        else if (c != SaidaGravado) return SaidaFalha;
    }
    if (verificacao) return SaidaErrosVerificacao;
    if (valor) return SaidaErrosValor;
    return SaidaGravado;
}

// Uses the same keys DeJson reads; unknown counts go out as -1.
QJsonObject TLinhaResumo::ParaJson() const
{
    return QJsonObject{
        {QStringLiteral("banco"), banco},           {QStringLiteral("professor"), professor},
        {QStringLiteral("cv"), cv},                 {QStringLiteral("programa"), programa},
        {QStringLiteral("ano"), ano},               {QStringLiteral("codigo"), codigo},
        {QStringLiteral("bibliografica"), bibliografica}, {QStringLiteral("tecnica"), tecnica},
        {QStringLiteral("artistica"), artistica},   {QStringLiteral("coautores"), coautores},
        {QStringLiteral("erros"), erros},           {QStringLiteral("arquivo"), arquivo},
        {QStringLiteral("relatorio"), relatorio},   {QStringLiteral("observacao"), observacao},
    };
}

// Missing or mistyped keys read as unknown: counts become -1, codigo becomes SaidaFalha and texts
// become empty. A row from a truncated file therefore shows as a failure.
TLinhaResumo TLinhaResumo::DeJson(const QJsonObject& o)
{
    TLinhaResumo l;
    auto texto = [&](const char* k) { return o.value(QLatin1String(k)).toString(); };
    auto numero = [&](const char* k) { return o.value(QLatin1String(k)).toInt(-1); };
    l.banco = texto("banco");
    l.professor = texto("professor");
    l.cv = texto("cv");
    l.programa = texto("programa");
    l.ano = texto("ano");
    l.codigo = o.value(QLatin1String("codigo")).toInt(SaidaFalha);
    l.bibliografica = numero("bibliografica");
    l.tecnica = numero("tecnica");
    l.artistica = numero("artistica");
    l.coautores = numero("coautores");
    l.erros = numero("erros");
    l.arquivo = texto("arquivo");
    l.relatorio = texto("relatorio");
    l.observacao = texto("observacao");
    return l;
}

QStringList NomesSaida(const QStringList& bancos)
{
    QStringList nomes;
    QSet<QString> usados;
    for (const QString& b : bancos) {
        // completeBaseName drops only the last suffix, so "cv.backup.db" gives "cv.backup"; a bare
        // ".db" has an empty base and falls back to "curriculo".
        QString base = QFileInfo(b).completeBaseName();
        if (base.isEmpty()) base = QStringLiteral("curriculo");
        // Names are compared lower-cased. Example: a/CV.db, b/cv.db and c/cv-2.db give CV, cv-2
        // and cv-2-2.
        QString nome = base;
        // A later "cv-2.db" must not take the name a repeated "cv.db" was given: the counter
        // goes on until the name is free.
        for (int n = 2; usados.contains(nome.toLower()); ++n) nome = base + QStringLiteral("-%1").arg(n);
        usados.insert(nome.toLower());
        nomes << nome;
    }
    return nomes;
}

// The cell order of Celulas follows this list; ResumoHtml and ResumoTexto treat positions 5 to 10
// and 11 to 12 specially.
QStringList Colunas()
{
    return {QStringLiteral("Banco de dados"), QStringLiteral("Professor"),       QStringLiteral("Currículo"),
            QStringLiteral("Programa"),       QStringLiteral("Ano-base"),        QStringLiteral("Resultado"),
            QStringLiteral("Bibliográfica"),  QStringLiteral("Técnica"),         QStringLiteral("Artística"),
            QStringLiteral("Coautores"),      QStringLiteral("Erros"),           QStringLiteral("Arquivo de entrega"),
            QStringLiteral("Relatório de erros"), QStringLiteral("Observação")};
}

namespace {

// An unknown count (-1) becomes an empty cell rather than a negative number.
QString numero(int n) { return n < 0 ? QString() : QString::number(n); }
QString nomeArquivo(const QString& caminho) { return caminho.isEmpty() ? QString() : QFileInfo(caminho).fileName(); }
// Positions of the two file cells in Celulas; only these become links in ResumoHtml.
constexpr int kColunaEntrega = 11;
constexpr int kColunaRelatorio = 12;

} // namespace

QStringList Celulas(const TLinhaResumo& l)
{
    return {l.banco,          l.professor,           l.cv,
            l.programa,       l.ano,                 TextoSaida(l.codigo),
            numero(l.bibliografica), numero(l.tecnica), numero(l.artistica),
            numero(l.coautores), numero(l.erros),    nomeArquivo(l.arquivo),
            nomeArquivo(l.relatorio), l.observacao};
}

QByteArray ResumoCsv(const QList<TLinhaResumo>& linhas)
{
    // The apostrophe is added before quoting, so a quoted field keeps it inside the quotes. A
    // digit after the sign leaves numbers alone. Examples: "-5" stays as is, "=SUM(A1)" becomes
    // "'=SUM(A1)", and a"b;c becomes "a""b;c".
    auto campo = [](const QString& c) {
        QString s = c;
        // A cell a spreadsheet would take for a formula is written as text.
        if (!s.isEmpty() && QStringLiteral("=+-@").contains(s.front()) && !(s.size() > 1 && s[1].isDigit()))
            s.prepend(QLatin1Char('\''));
        // Only the separator, quotes and line breaks force quoting.
        if (s.contains(QLatin1Char(';')) || s.contains(QLatin1Char('"')) || s.contains(QLatin1Char('\n'))
            || s.contains(QLatin1Char('\r')))
            s = QLatin1Char('"') + s.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
        return s;
    };
    auto linha = [&](const QStringList& celulas) {
        QStringList c;
        for (const QString& s : celulas) c << campo(s);
        return c.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    };
    // The header row goes through the same quoting, and every row, header included, ends in CRLF.
    QString texto = linha(Colunas());
    for (const TLinhaResumo& l : linhas) texto += linha(Celulas(l));
    return QByteArray("\xEF\xBB\xBF") + texto.toUtf8();
}

QByteArray ResumoHtml(const QList<TLinhaResumo>& linhas, const QString& titulo)
{
    QString h;
    h += QStringLiteral("<!DOCTYPE html>\n<html lang=\"pt-BR\">\n<head>\n<meta charset=\"utf-8\">\n<title>")
        + titulo.toHtmlEscaped() + QStringLiteral("</title>\n<style>\n"
                                                   "body{font-family:sans-serif;margin:1.5em}\n"
                                                   "table{border-collapse:collapse}\n"
                                                   "th,td{border:1px solid #999;padding:.25em .5em;text-align:left}\n"
                                                   "td.n{text-align:right}\n"
                                                   "tr.ok td.r{color:#060}\n"
                                                   "tr.erro td.r{color:#a00;font-weight:bold}\n"
                                                   "</style>\n</head>\n<body>\n<h1>")
        + titulo.toHtmlEscaped() + QStringLiteral("</h1>\n");
    // Only code 0 counts as written. A code 5 row, whose file was written, is not counted and
    // takes the error style.
    int gravados = 0;
    for (const TLinhaResumo& l : linhas)
        if (l.codigo == SaidaGravado) ++gravados;
    h += QStringLiteral("<p>%1 currículo(s), %2 arquivo(s) de entrega gravado(s).</p>\n").arg(linhas.size()).arg(gravados);
    h += QStringLiteral("<table>\n<tr>");
    for (const QString& c : Colunas()) h += QStringLiteral("<th>") + c.toHtmlEscaped() + QStringLiteral("</th>");
    h += QStringLiteral("</tr>\n");
    for (const TLinhaResumo& l : linhas) {
        const QStringList celulas = Celulas(l);
        h += l.codigo == SaidaGravado ? QStringLiteral("<tr class=\"ok\">") : QStringLiteral("<tr class=\"erro\">");
        for (int i = 0; i < celulas.size(); ++i) {
            const QString& c = celulas[i];
            // Columns 6 to 10 are the three family counts, co-authors and errors, right-aligned.
            // Column 5 is the result, coloured by the row's class.
            const bool num = i >= 6 && i <= 10;
            h += num ? QStringLiteral("<td class=\"n\">") : i == 5 ? QStringLiteral("<td class=\"r\">") : QStringLiteral("<td>");
            // The href is the percent-encoded file name alone, which resolves beside the page.
            // Percent-encoding also turns '/', quotes and '<' into escapes, so the attribute stays
            // closed.
            if ((i == kColunaEntrega || i == kColunaRelatorio) && !c.isEmpty())
                h += QStringLiteral("<a href=\"") + QString::fromUtf8(QUrl::toPercentEncoding(c)) + QStringLiteral("\">")
                    + c.toHtmlEscaped() + QStringLiteral("</a>");
            else
                h += c.toHtmlEscaped();
            h += QStringLiteral("</td>");
        }
        h += QStringLiteral("</tr>\n");
    }
    h += QStringLiteral("</table>\n</body>\n</html>\n");
    return h.toUtf8();
}

QString ResumoTexto(const QList<TLinhaResumo>& linhas)
{
    // The header is row 0, so column widths also fit the titles.
    QList<QStringList> tabela{Colunas()};
    for (const TLinhaResumo& l : linhas) {
        QStringList c = Celulas(l);
        for (QString& s : c) {
            // One line per CV whatever a name holds.
            for (QChar& ch : s)
                if (ch.category() == QChar::Other_Control) ch = QLatin1Char(' ');
        }
        tabela << c;
    }
    // Each width is the longest cell of its column, header included; e.g. "Banco de dados" makes
    // column 0 at least 14 wide.
    QList<qsizetype> largura(tabela.first().size(), 0);
    for (const QStringList& l : tabela)
        for (qsizetype i = 0; i < l.size(); ++i) largura[i] = std::max(largura[i], l[i].size());
    QString texto;
    for (const QStringList& l : tabela) {
        QString linha;
        for (qsizetype i = 0; i < l.size(); ++i) {
            const bool num = i >= 6 && i <= 10;
            const QString c = num ? l[i].rightJustified(largura[i]) : l[i].leftJustified(largura[i]);
            // Two spaces go between columns and none before the first. Trailing padding is then
            // chopped, so a row ends at its last text.
            linha += (i ? QStringLiteral("  ") : QString()) + c;
        }
        while (linha.endsWith(QLatin1Char(' '))) linha.chop(1);
        texto += linha + QLatin1Char('\n');
    }
    return texto;
}

QByteArray RelatorioVerificacaoHtml(const QString& titulo, const QStringList& linhas)
{
    QString h = QStringLiteral("<!DOCTYPE html>\n<html lang=\"pt-BR\">\n<head>\n<meta charset=\"utf-8\">\n<title>")
        + titulo.toHtmlEscaped()
        + QStringLiteral("</title>\n<style>body{font-family:sans-serif;margin:1.5em} h2{margin-bottom:.2em} "
                         "h3{margin:.6em 0 .2em 1em;font-size:1em} ul{margin-top:.2em}</style>\n</head>\n<body>\n<h1>")
        + titulo.toHtmlEscaped() + QStringLiteral("</h1>\n");
    // Tracks whether a <ul> is open, so consecutive error lines share one list and any heading
    // closes it first.
    bool lista = false;
    auto fechaLista = [&] {
        if (lista) h += QStringLiteral("</ul>\n");
        lista = false;
    };
    for (const QString& l : linhas) {
        // The four-space test comes first because such lines also start with two spaces. Two or
        // three spaces make a record heading, and anything else, including an empty line, makes a
        // section heading.
        if (l.startsWith(QStringLiteral("    "))) {
            if (!lista) h += QStringLiteral("<ul>\n");
            lista = true;
            h += QStringLiteral("<li>") + l.trimmed().toHtmlEscaped() + QStringLiteral("</li>\n");
        } else if (l.startsWith(QStringLiteral("  "))) {
            fechaLista();
            h += QStringLiteral("<h3>") + l.trimmed().toHtmlEscaped() + QStringLiteral("</h3>\n");
        } else {
            fechaLista();
            h += QStringLiteral("<h2>") + l.trimmed().toHtmlEscaped() + QStringLiteral("</h2>\n");
        }
    }
    // Closes a list left open when the report ends in error lines.
    fechaLista();
    h += QStringLiteral("</body>\n</html>\n");
    return h.toUtf8();
}

} // namespace lote
