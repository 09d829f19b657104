#pragma once
// Fixture of the export tests: a private session folder and tables folder holding the table
// files the writers read, in the catalogue's layouts, with a small valid professor by default.
// Tests change rows before calling grava(); productions get their selection row, a title and
// a year automatically.
#include "export/uExpXMLCurriculo.h"
#include "export/uExpXMLNorvaClass.h"
#include "platform/ClientDataSet.h"

#include <QMap>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <utility>
#include <vector>

namespace exportfixture {

// One row: field name and value; a field left out (or an invalid QVariant) stays null.
using Linha = std::vector<std::pair<QString, QVariant>>;

// The value rules the fixture writes: for every production element, its attributes coded 1..n
// in declaration order, nome_producao and ano_producao mandatory, integer attributes numeric.
struct Regra {
    QString ano;
    int tipo;
    QString atributo;
    QVariant codigo;
    QString obrigatorio;
    QString conteudo;
};
std::vector<Regra> regrasPadrao();

class Sessao {
public:
    Sessao();

    QString pastaSessao() const { return m_sessao; }
    QString pastaTabelas() const { return m_tabelas; }
    QString raiz() const { return m_dir.path(); }

    // Rows of a catalogue table (by table name), written by grava().
    std::vector<Linha>& linhas(const QString& tabela);
    // Leaves a table's file out (or brings it back) at the next grava().
    void omite(const QString& tabela, bool omitir = true);

    // A selected production: its master row (title "P<seq>", year 2003 unless given) and its
    // selection row. Returns its SEQ_PRODUCAO.
    int producao(const QString& codigo, const Linha& campos = {});
    // A detail row of a production in one of the detail tables.
    void detalhe(const QString& tabela, int seq, const Linha& campos);
    // An authorship row.
    void autoria(int seq, const QVariant& coautor, const QVariant& ordem);

    std::vector<Regra>& regras() { return m_regras; }
    std::vector<std::pair<QString, QString>>& paises() { return m_paises; }

    // Writes every table file (session folder) and the rules and country files (tables folder).
    void grava();

    // Runs the export into `arquivo` (default: raiz()/saida.xml).
    TResultadoExportacaoXML exporta(const QString& arquivo = QString());
    QString arquivoSaida() const { return m_dir.path() + QStringLiteral("/saida.xml"); }

private:
    QTemporaryDir m_dir;
    QString m_sessao, m_tabelas;
    QMap<QString, std::vector<Linha>> m_linhas;
    QMap<QString, bool> m_omitidas;
    std::vector<Regra> m_regras;
    std::vector<std::pair<QString, QString>> m_paises;
    int m_proximaProducao = 1;
};

// Writes a catalogue table with these rows to `pasta` under its catalogue file name.
void gravaTabela(const QString& pasta, const QString& tabela, const std::vector<Linha>& linhas);

// ---- Reading the written document ------------------------------------------------------------

IXMLQuorel_docente carrega(const QString& arquivo);
// Every element with this tag under `no` (document order, any depth).
QList<TXMLNode> elementos(const TXMLNode& no, const QString& tag);
// The production element whose nome_producao is the title; null when none.
TXMLNode producaoPorTitulo(const TXMLNode& raiz, const QString& titulo);
// "attr=value" for every attribute in document order, or "attr" absent marker: handy for EXPECT_EQ.
QString atributos(const TXMLNode& no);

// XSD problems of a delivery file (empty when valid).
QStringList problemasXsd(const QString& arquivo);

// The texts of the report entries, one per entry: "N) message | title | kind | attribute | value".
QStringList entradas(const QString& relatorioHtml);

} // namespace exportfixture
