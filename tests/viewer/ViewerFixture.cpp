/*
 * Writes session folders of table files that the viewer's tests and benchmark read. Grava is the
 * single writer: it gives a client dataset the catalogue layout of one table, appends one record
 * per Linha and saves it under the catalogue's file name. Both session writers first call
 * tabelasReferencia, which fills the tables folder with reference tables and adds the curriculum's
 * own "other" institution and area to the session folder. They then write session tables whose
 * rows join on kIdCurriculo and on sequence numbers such as SEQ_PROJETO, SEQ_PRODUCAO and
 * SEQ_COAUTOR. The small session is written out by hand, while the large one is generated in loops
 * whose modulo arithmetic spreads rows over types, projects and keywords.
 */
#include "ViewerFixture.h"

#include "store/uDexCatalogo.h"
#include "platform/ClientDataSet.h"
#include "platform/FileOps.h"

#include <QDate>
#include <QDateTime>
#include <QDir>

namespace viewerfix {

namespace {
// Used as a field value to store an explicit null, as for the second project's description.
const QVariant N;   // null
// Wraps a UTF-8 literal in a QString variant, so accented text, quotes, "<" and "&" reach the
// fields as text.
QVariant t(const char* s) { return QString::fromUtf8(s); }
} // namespace

// Each Linha becomes one record. Fields it does not name are left as the new record has them. An
// empty vector still writes a file with the table's layout and no rows.
void Grava(const QString& pasta, const QString& tabela, const std::vector<Linha>& linhas)
{
    // mkpath creates any missing parent folders and also succeeds when the folder already exists,
    // so several tables can be written into one folder.
    QDir().mkpath(pasta);
    const dexcat::TTabela& def = dexcat::Tabela(tabela);
    plat::TClientDataSet cds;
    // The dataset takes the catalogue's layout here. The FieldByName lookups below depend on it,
    // so the field names in a Linha must be names of that table.
    dexcat::CriaTabela(cds, def);
    for (const Linha& l : linhas) {
        cds.Append();
        for (const auto& [campo, valor] : l) cds.FieldByName(QString::fromUtf8(campo)).SetAsVariant(valor);
        // Each record is posted before the next Append starts.
        cds.Post();
    }
    // The file is named after def.arquivo, not after the table name passed in.
    cds.SaveToFile(plat::withSlash(pasta) + def.arquivo);
}

namespace {

// tab receives the catalogue's reference tables; ses receives the rows specific to a curriculum.
void tabelasReferencia(const QString& tab, const QString& ses)
{
    Grava(tab, "En_Pais", {{{"SGL_PAIS", t("BRA")}, {"DSC_ABREV", t("Brasil")}},
                           {{"SGL_PAIS", t("FRA")}, {"DSC_ABREV", t("França")}},
                           {{"SGL_PAIS", t("USA")}, {"DSC_ABREV", t("Estados Unidos")}}});
    Grava(tab, "En_Nivel_Form", {{{"COD_NIVEL_FORM", t("3")}, {"DSC_NIVEL_FORM", t("Mestrado")}},
                                 {{"COD_NIVEL_FORM", t("4")}, {"DSC_NIVEL_FORM", t("Doutorado")}},
                                 {{"COD_NIVEL_FORM", t("5")}, {"DSC_NIVEL_FORM", t("Pós-Doutorado")}}});
    Grava(tab, "En_Area_Conhec", {{{"COD_AREA_CONHEC", t("10000003")}, {"NME_AREA_CONHEC", t("Ciências Exatas e da Terra")}},
                                  {{"COD_AREA_CONHEC", t("10500006")}, {"NME_AREA_CONHEC", t("Física")}}});
    Grava(tab, "En_Instituicao", {{{"COD_INST", t("000100000008")}, {"NME_INST", t("Universidade Federal Modelo")},
                                   {"SGL_INST", t("UFM")}},
                                  {{"COD_INST", t("000200000005")}, {"NME_INST", t("Conselho Nacional de Pesquisa")},
                                   {"SGL_INST", t("CNP")}}});
    // These two tables are written empty so that their files exist with the right layout.
    Grava(tab, "Fl_Local_Atividade", {});
    Grava(tab, "Fl_Tipo_Atividade", {});
    // Both rows share COD_INST_OUTRA 000300009901 and differ only in NRO_ID_TARQ. Only the first
    // belongs to kIdCurriculo, and the second project funder below points at this code.
    Grava(ses, "En_Instituicao_Outra", {{{"NRO_ID_TARQ", t(kIdCurriculo)}, {"COD_INST_OUTRA", t("000300009901")},
                                         {"NME_INST", t("Fundação Local de Apoio")}},
                                        {{"NRO_ID_TARQ", t("OUTRO")}, {"COD_INST_OUTRA", t("000300009901")},
                                         {"NME_INST", t("Instituição de outro currículo")}}});
    // AO000001 is the "other" area used by the second area row of production 2.
    Grava(ses, "En_Area_Conhec_Outra", {{{"NRO_ID_TARQ", t(kIdCurriculo)}, {"COD_AREA_CONHEC_OUTRA", t("AO000001")},
                                         {"NME_AREA_CONHEC", t("Astrofísica Computacional")}}});
}

} // namespace

// The caller chooses the course code, so the same session can be written for different courses,
// for example kPiloto or kNaoPiloto.
void EscreveSessaoPequena(const QString& tab, const QString& ses, const QString& codCurso)
{
    tabelasReferencia(tab, ses);
    // SEQ_ATIVIDADE 1 and SEQ_FUNCAO_ATIV 1 match the activity keys carried by every project row
    // and link row below.
    Grava(ses, "Fl_Info_Gerais", {{{"COD_CURSO", codCurso}, {"COD_INST", t("000100000008")}, {"COD_RH", t(kIdCurriculo)},
                                   {"ANO_BASE", t("2003")}, {"NME_CURSO", t("Física & Astronomia")},
                                   {"NME_INST", t("Universidade Federal \"Modelo\"")},
                                   {"NME_RH", t("Maria Clara da Silva")}, {"SEQ_ATIVIDADE", 1},
                                   {"SEQ_FUNCAO_ATIV", 1}, {"COD_CURSO_NORVA", t("41001010007P4")}}});
    Grava(ses, "En_Recurso_Humano",
          {{{"NRO_ID_TARQ", t(kIdCurriculo)}, {"NME_RH", t("Maria Clara da Silva")},
            {"NME_CITACAO_BIBLIOG", t("SILVA, M. C.")}, {"CPF_RH", t("12345678909")}, {"TPO_NACIONALIDADE", t("B")},
            {"SGL_PAIS_NASC", t("BRA")}, {"COD_SEXO", t("F")}, {"DTA_NASC", QDateTime(QDate(1965, 4, 12), QTime(0, 0))}}});
    Grava(ses, "Fl_Formacao_Maxima",
          {{{"NRO_ID_TARQ", t(kIdCurriculo)}, {"COD_NIVEL_FORM", t("4")}, {"ANO_TER_FORM", t("1995")},
            {"NME_INST", t("Université de Paris")}, {"SGL_PAIS", t("FRA")}, {"SGL_INST", t("UP")},
            {"NME_AREA_CONHEC", t("Física")}, {"DSC_NIVEL_FORM", t("Doutorado")}, {"TitulacaoIES", t("0")},
            {"PosDoutorado", t("1")}, {"LivreDocencia", t("0")}}});
    // Three training rows. The first is complete. The second has area 99999999, which is absent
    // from En_Area_Conhec, and no ANO_FIM. The third has no area, no months and no end year.
    Grava(ses, "En_Treinamento",
          {{{"NRO_ID_TARQ", t(kIdCurriculo)}, {"COD_AREA_CONHEC", t("10500006")}, {"ANO_INIC", t("2001")},
            {"MES_INI", t("3")}, {"ANO_FIM", t("2002")}, {"MES_FIM", t("12")}, {"COD_NIVEL_FORM", t("5")},
            {"SGL_INST", t("MIT")}, {"NME_INST", t("Massachusetts Institute of Technology")}, {"SGL_PAIS", t("USA")}},
           {{"NRO_ID_TARQ", t(kIdCurriculo)}, {"COD_AREA_CONHEC", t("99999999")}, {"ANO_INIC", t("2003")},
            {"MES_INI", t("10")}, {"MES_FIM", t("6")}, {"COD_NIVEL_FORM", t("3")}, {"SGL_INST", t("UFM")},
            {"NME_INST", t("Universidade Federal Modelo")}, {"SGL_PAIS", t("BRA")}},
           {{"NRO_ID_TARQ", t(kIdCurriculo)}, {"ANO_INIC", t("2003")}, {"COD_NIVEL_FORM", t("3")},
            {"SGL_INST", t("UFM")}, {"NME_INST", t("Universidade Federal Modelo")}, {"SGL_PAIS", t("BRA")}}});

    // Projects: the first with team and funders, the second without, with an unknown state.
    auto prj = [](int seq, const char* nome, const char* sit, const char* nat, QVariant dsc) {
        // Every project gets the same start year and the same student counts; only the sequence,
        // name, situation, nature and description vary.
        return Linha{{"NRO_ID_TARQ", t(kIdCurriculo)}, {"SEQ_ATIVIDADE", 1}, {"SEQ_FUNCAO_ATIV", 1},
                     {"SEQ_PROJETO", seq}, {"ANO_INIC", t("2002")}, {"TXT_NOME_PROJETO", t(nome)},
                     {"TPO_SITUACAO", t(sit)}, {"TPO_NATUREZA", t(nat)}, {"NRO_GRADUACAO", 2},
                     {"NRO_ESPECIALIZACAO", 0}, {"NRO_MESTRADO_ACAD", 1}, {"NRO_MESTRADO_PROFIS", 2},
                     {"NRO_DOUTORADO", 1}, {"DSC_PROJETO", dsc}};
    };
    // Project 1 has situation "A" and a description with markup characters. Project 2 has
    // situation "X" and a null description.
    Grava(ses, "En_Projeto_PPG",
          {prj(1, "Óptica \"quântica\" & lasers", "A", "P", t("Estudo de <b>feixes</b> & \"pulsos\"")),
           prj(2, "Rede de observação", "X", "E", N)});
    // Only project 1 has a team: co-authors 10 and 11.
    Grava(ses, "Re_Projeto_Equipe",
          {{{"NRO_ID_TARQ", t(kIdCurriculo)}, {"SEQ_ATIVIDADE", 1}, {"SEQ_FUNCAO_ATIV", 1}, {"SEQ_PROJETO", 1},
            {"SEQ_COAUTOR", 10}},
           {{"NRO_ID_TARQ", t(kIdCurriculo)}, {"SEQ_ATIVIDADE", 1}, {"SEQ_FUNCAO_ATIV", 1}, {"SEQ_PROJETO", 1},
            {"SEQ_COAUTOR", 11}}});
    // Project 1 has two funders. The first is catalogue institution 000200000005 (CNP); the second
    // is the curriculum's "other" institution, given through COD_INST_OUTRA.
    Grava(ses, "En_Projeto_Financiador",
          {{{"NRO_ID_TARQ", t(kIdCurriculo)}, {"SEQ_ATIVIDADE", 1}, {"SEQ_FUNCAO_ATIV", 1}, {"SEQ_PROJETO", 1},
            {"SEQ_FINANCIADOR", 1}, {"COD_INST", t("000200000005")}, {"TPO_NATUREZA", t("B")}},
           {{"NRO_ID_TARQ", t(kIdCurriculo)}, {"SEQ_ATIVIDADE", 1}, {"SEQ_FUNCAO_ATIV", 1}, {"SEQ_PROJETO", 1},
            {"SEQ_FINANCIADOR", 2}, {"COD_INST_OUTRA", t("000300009901")}, {"TPO_NATUREZA", t("A")}}});
    // The co-authors are written out of sequence order (11, 10, 12). Co-author 12 is on no team,
    // and the names carry an apostrophe and angle brackets.
    Grava(ses, "Fl_CoAutor_Documento",
          {{{"NRO_ID_TARQ", t(kIdCurriculo)}, {"SEQ_COAUTOR", 11}, {"NME_COAUTOR", t("John O'Neil")},
            {"NME_CITACAO_BIBLIOGRAFICA", t("O'NEIL, J.")}, {"Dsc_PaisNascimento", t("Estados Unidos")},
            {"Num_Documento", t("P-778899")}},
           {{"NRO_ID_TARQ", t(kIdCurriculo)}, {"SEQ_COAUTOR", 10}, {"NME_COAUTOR", t("Ana Souza")},
            {"NME_CITACAO_BIBLIOGRAFICA", t("SOUZA, A.")}, {"Dsc_PaisNascimento", t("Brasil")},
            {"Num_Documento", t("98765432100")}},
           {{"NRO_ID_TARQ", t(kIdCurriculo)}, {"SEQ_COAUTOR", 12}, {"NME_COAUTOR", t("Bruno <Lima>")},
            {"NME_CITACAO_BIBLIOGRAFICA", t("LIMA, B.")}, {"Dsc_PaisNascimento", t("Brasil")},
            {"Num_Documento", t("11122233344")}}});

    auto prod = [](int seq, const char* tipo, const char* titulo) {
        return Linha{{"NRO_ID_TARQ", t(kIdCurriculo)}, {"SEQ_PRODUCAO", seq}, {"Escolha", 1},
                     {"COD_TIPO_PRODUCAO", t(tipo)}, {"Titulo_Producao", t(titulo)}};
    };
    // Productions 1 and 2 share type 111, and their titles are in reverse alphabetical order. The
    // other four have types 121, 21, 31 and 51.
    Grava(ses, "Fl_Producoes_Selecionadas",
          {prod(1, "111", "Zeta: ondas"), prod(2, "111", "Alfa: feixes"), prod(3, "121", "Congresso"),
           prod(4, "21", "Programa de simulação"), prod(5, "31", "Exposição"), prod(6, "51", "Outro trabalho")});
    auto ref = [](int seq, const char* texto) {
        // This table's field names are written in lower case, unlike the other tables.
        return Linha{{"nro_id_tarq", t(kIdCurriculo)}, {"seq_producao", seq}, {"referencia", t(texto)}};
    };
    // Each reference joins its production through seq_producao. Reference 2 carries markup, quotes
    // and "&".
    Grava(ses, "Fl_Ref_Producoes_Selecionadas",
          {ref(1, "SILVA, M. C. Zeta: ondas. Revista de Física, v. 1, 2003"),
           ref(2, "SILVA, M. C.; SOUZA, A. Alfa: feixes <i>em</i> \"regime\" & cia. Óptica Hoje, v. 2, 2003"),
           ref(3, "SILVA, M. C. Congresso. In. ENCONTRO, 2003"), ref(4, "SILVA, M. C. Programa de simulação. 2003"),
           ref(5, "SILVA, M. C. Exposição. 2003"), ref(6, "SILVA, M. C. Outro trabalho. 2003")});
    // Production 2 is linked to both projects; no other production is linked to a project.
    Grava(ses, "Re_Projeto_Producao",
          {{{"NRO_ID_TARQ", t(kIdCurriculo)}, {"SEQ_ATIVIDADE", 1}, {"SEQ_FUNCAO_ATIV", 1}, {"SEQ_PROJETO", 1},
            {"SEQ_PRODUCAO", 2}},
           {{"NRO_ID_TARQ", t(kIdCurriculo)}, {"SEQ_ATIVIDADE", 1}, {"SEQ_FUNCAO_ATIV", 1}, {"SEQ_PROJETO", 2},
            {"SEQ_PRODUCAO", 2}}});
    // Production 2 has one catalogue area (Física, 10500006) and one "other" area (AO000001).
    Grava(ses, "Re_Area_Producao_RH",
          {{{"NRO_ID_TARQ", t(kIdCurriculo)}, {"SEQ_PRODUCAO", 2}, {"SEQ_AREA_PRODUCAO", 1},
            {"COD_AREA_CONHEC", t("10500006")}},
           {{"NRO_ID_TARQ", t(kIdCurriculo)}, {"SEQ_PRODUCAO", 2}, {"SEQ_AREA_PRODUCAO", 2},
            {"COD_AREA_CONHEC_OUTRA", t("AO000001")}}});
    // Keyword 7 with importance 2 is written before keyword 5 with importance 1, so the file order
    // differs from the importance order.
    Grava(ses, "Re_Plv_Chave_Producao_RH",
          {{{"NRO_ID_TARQ", t(kIdCurriculo)}, {"SEQ_PRODUCAO", 2}, {"SEQ_PLV_CHAVE", 7}, {"SEQ_IMPORTANCIA", 2}},
           {{"NRO_ID_TARQ", t(kIdCurriculo)}, {"SEQ_PRODUCAO", 2}, {"SEQ_PLV_CHAVE", 5}, {"SEQ_IMPORTANCIA", 1}}});
    Grava(ses, "En_Plv_Chave", {{{"NRO_ID_TARQ", t(kIdCurriculo)}, {"SEQ_PLV_CHAVE", 5}, {"NME_PLV_CHAVE", t("Óptica")}},
                                {{"NRO_ID_TARQ", t(kIdCurriculo)}, {"SEQ_PLV_CHAVE", 7}, {"NME_PLV_CHAVE", t("Lasers")}}});
    // Only production 4 (type 21) has a registration row, with STA_REGISTRO "S".
    Grava(ses, "En_Produto_Processo_RH", {{{"NRO_ID_TARQ", t(kIdCurriculo)}, {"SEQ_PRODUCAO", 4}, {"STA_REGISTRO", t("S")}}});
    // Production 2 has two thesis links. Thesis 20 is a concluded master's with year and
    // institution. Thesis 21 is a doctorate not concluded, with no year or institution.
    Grava(ses, "Fl_Vinculo_Trabalho_Conclusao",
          {{{"NRO_ID_TARQ", t(kIdCurriculo)}, {"SEQ_PRODUCAO", 2}, {"SEQ_TESE", 20}, {"COD_NIVEL_FORM", t("3")},
            {"STA_CONCLUIDA", t("Sim")}, {"ANO_CONCLUSAO", t("2003")}, {"SGL_INST", t("UFM")},
            {"NME_INST", t("Universidade Federal Modelo")}, {"PAIS_INST", t("Brasil")},
            {"NME_ORIENTADOR", t("Maria Clara da Silva")}, {"STA_PROGRAMA", t("1")}},
           {{"NRO_ID_TARQ", t(kIdCurriculo)}, {"SEQ_PRODUCAO", 2}, {"SEQ_TESE", 21}, {"COD_NIVEL_FORM", t("4")},
            {"STA_CONCLUIDA", t("Não")}, {"NME_ORIENTADOR", t("Carlos Dias")}, {"STA_PROGRAMA", t("2")}}});
    // These rows are keyed by SEQ_PRODUCAO 20 and 21. Those are the SEQ_TESE values above, not the
    // production numbers 1 to 6.
    Grava(ses, "En_Tese_Orientada_RH",
          {{{"NRO_ID_TARQ", t(kIdCurriculo)}, {"SEQ_PRODUCAO", 20}, {"TPO_ORIENTACAO", t("O")}},
           {{"NRO_ID_TARQ", t(kIdCurriculo)}, {"SEQ_PRODUCAO", 21}, {"TPO_ORIENTACAO", t("C")}}});
}

// The number of projects is fixed at 20; the caller sets how many productions and co-authors are
// written. The course is always kPiloto.
void EscreveSessaoGrande(const QString& tab, const QString& ses, int producoes, int coautores)
{
    tabelasReferencia(tab, ses);
    Grava(ses, "Fl_Info_Gerais", {{{"COD_CURSO", t(kPiloto)}, {"COD_INST", t("000100000008")},
                                   {"COD_RH", t(kIdCurriculo)}, {"ANO_BASE", t("2003")},
                                   {"NME_CURSO", t("Física")}, {"NME_INST", t("Universidade Federal Modelo")}}});
    Grava(ses, "En_Recurso_Humano", {{{"NRO_ID_TARQ", t(kIdCurriculo)}, {"NME_RH", t("Professor Sintético")},
                                      {"TPO_NACIONALIDADE", t("B")}, {"CPF_RH", t("12345678909")},
                                      {"SGL_PAIS_NASC", t("BRA")}, {"COD_SEXO", t("M")}}});
    // These two tables are written empty.
    Grava(ses, "Fl_Formacao_Maxima", {});
    Grava(ses, "En_Treinamento", {});
    std::vector<Linha> projetos, equipe, financ;
    // Project p gets one team row naming co-author p and one funder, institution 000200000005.
    // Co-author p is written below only when coautores is at least p.
    for (int p = 1; p <= 20; ++p) {
        projetos.push_back({{"NRO_ID_TARQ", t(kIdCurriculo)}, {"SEQ_ATIVIDADE", 1}, {"SEQ_FUNCAO_ATIV", 1},
                            {"SEQ_PROJETO", p}, {"TXT_NOME_PROJETO", QStringLiteral("Projeto %1").arg(p)},
                            {"TPO_SITUACAO", t("A")}, {"TPO_NATUREZA", t("P")}, {"ANO_INIC", t("2001")}});
        equipe.push_back({{"NRO_ID_TARQ", t(kIdCurriculo)}, {"SEQ_ATIVIDADE", 1}, {"SEQ_FUNCAO_ATIV", 1},
                          {"SEQ_PROJETO", p}, {"SEQ_COAUTOR", p}});
        financ.push_back({{"NRO_ID_TARQ", t(kIdCurriculo)}, {"SEQ_ATIVIDADE", 1}, {"SEQ_FUNCAO_ATIV", 1},
                          {"SEQ_PROJETO", p}, {"SEQ_FINANCIADOR", 1}, {"COD_INST", t("000200000005")},
                          {"TPO_NATUREZA", t("B")}});
    }
    Grava(ses, "En_Projeto_PPG", projetos);
    Grava(ses, "Re_Projeto_Equipe", equipe);
    Grava(ses, "En_Projeto_Financiador", financ);
    std::vector<Linha> co;
    // When coautores is zero or less, Fl_CoAutor_Documento is written with no rows.
    for (int c = 1; c <= coautores; ++c)
        co.push_back({{"NRO_ID_TARQ", t(kIdCurriculo)}, {"SEQ_COAUTOR", c},
                      {"NME_COAUTOR", QStringLiteral("Coautor %1 Sobrenome").arg(c, 5, 10, QLatin1Char('0'))},
                      {"NME_CITACAO_BIBLIOGRAFICA", QStringLiteral("SOBRENOME, C. %1").arg(c)},
                      {"Dsc_PaisNascimento", t("Brasil")}, {"Num_Documento", QString::number(10000000000LL + c)}});
    Grava(ses, "Fl_CoAutor_Documento", co);

    static const char* const tipos[] = {"111", "112", "121", "131", "132", "1A", "21", "22", "24", "2J", "31", "51"};
    std::vector<Linha> prod, refs, prjProd, areas, plv, vinc, processo;
    for (int s = 1; s <= producoes; ++s) {
        // Cycles through the 12 types. For example, s = 1 gives "112", s = 6 gives "21" and s = 12
        // wraps to index 0, "111".
        const char* tipo = tipos[s % 12];
        prod.push_back({{"NRO_ID_TARQ", t(kIdCurriculo)}, {"SEQ_PRODUCAO", s}, {"Escolha", 1},
                        {"COD_TIPO_PRODUCAO", t(tipo)}, {"Titulo_Producao", QStringLiteral("Título %1").arg(s)}});
        refs.push_back({{"nro_id_tarq", t(kIdCurriculo)}, {"seq_producao", s},
                        {"referencia", QStringLiteral("SINTÉTICO, P.; COAUTOR, A. Título %1 sobre um tema qualquer "
                                                      "de pesquisa. Revista Exemplo, v. %2, n. 3, p. 1-20, 2003")
                                           .arg(s).arg(s % 40)}});
        prjProd.push_back({{"NRO_ID_TARQ", t(kIdCurriculo)}, {"SEQ_ATIVIDADE", 1}, {"SEQ_FUNCAO_ATIV", 1},
                           {"SEQ_PROJETO", 1 + s % 20}, {"SEQ_PRODUCAO", s}});
        areas.push_back({{"NRO_ID_TARQ", t(kIdCurriculo)}, {"SEQ_PRODUCAO", s}, {"SEQ_AREA_PRODUCAO", 1},
                         {"COD_AREA_CONHEC", t("10500006")}});
        // Both keyword numbers fall in 1..50, matching the 50 keywords written after the loop. For
        // s = 43 they are 44 and 1, and the +7 offset keeps the two different.
        plv.push_back({{"NRO_ID_TARQ", t(kIdCurriculo)}, {"SEQ_PRODUCAO", s}, {"SEQ_PLV_CHAVE", 1 + s % 50},
                       {"SEQ_IMPORTANCIA", 1}});
        plv.push_back({{"NRO_ID_TARQ", t(kIdCurriculo)}, {"SEQ_PRODUCAO", s}, {"SEQ_PLV_CHAVE", 1 + (s + 7) % 50},
                       {"SEQ_IMPORTANCIA", 2}});
        // Only every tenth production gets a thesis link, and its SEQ_TESE equals s.
        if (s % 10 == 0)
            vinc.push_back({{"NRO_ID_TARQ", t(kIdCurriculo)}, {"SEQ_PRODUCAO", s}, {"SEQ_TESE", s},
                            {"COD_NIVEL_FORM", t("3")}, {"STA_CONCLUIDA", t("Sim")}, {"ANO_CONCLUSAO", t("2003")},
                            {"NME_ORIENTADOR", t("Orientador")}, {"STA_PROGRAMA", t("1")}});
        // Types starting with '2' (21, 22, 24, 2J) get a registration row, "S" for odd s and "N"
        // for even s. For example, s = 6 ("21") gives "N" and s = 7 ("22") gives "S".
        if (tipo[0] == '2') processo.push_back({{"NRO_ID_TARQ", t(kIdCurriculo)}, {"SEQ_PRODUCAO", s},
                                                {"STA_REGISTRO", s % 2 ? t("S") : t("N")}});
    }
    std::vector<Linha> palavras;
    for (int k = 1; k <= 50; ++k)
        palavras.push_back({{"NRO_ID_TARQ", t(kIdCurriculo)}, {"SEQ_PLV_CHAVE", k},
                            {"NME_PLV_CHAVE", QStringLiteral("Palavra %1").arg(k)}});
    // The tables are saved only after the loops, each in one Grava call with all its rows.
    Grava(ses, "Fl_Producoes_Selecionadas", prod);
    Grava(ses, "Fl_Ref_Producoes_Selecionadas", refs);
    Grava(ses, "Re_Projeto_Producao", prjProd);
    Grava(ses, "Re_Area_Producao_RH", areas);
    Grava(ses, "Re_Plv_Chave_Producao_RH", plv);
    Grava(ses, "En_Plv_Chave", palavras);
    Grava(ses, "En_Produto_Processo_RH", processo);
    Grava(ses, "Fl_Vinculo_Trabalho_Conclusao", vinc);
    // No oriented-thesis rows are written for the large session.
    Grava(ses, "En_Tese_Orientada_RH", {});
}

} // namespace viewerfix
