/*
 * Describes the fifteen technical production kinds and groups them into the family that
 * GerarProducoes passes to GerarFamilia. Each accessor builds its TDescricaoTipo once into a
 * function-local static. Most go through simples, which gives one prefix entry with its details in
 * kProdutoProcesso. TEditoria calls DescricaoTipo itself so it can hold two entries that use two
 * files. Many kinds place a Contexto step on a column ahead of the Mapa that writes natureza from
 * that same column; TServicosTecnicos alone also sets contextoAntesDoElemento. Context numbers run
 * from 16 to 30, after the artistic 8 to 15.
 */
#include "export/uExpXMLProducaoTecnica.h"

namespace tecnica {

namespace {
// Used by every kind built through simples and by the "2D" entry of TEditoria.
const char* const kProdutoProcesso = "En_Produto_Processo_RH.cds";

// A kind of one prefix with its details in "En_Produto_Processo_RH.cds".
TDescricaoTipo simples(const char* classe, const quorel::ElementDecl& elemento, const char* rotulo, int contexto,
                       const char* prefixo, std::vector<TPasso> producao, std::vector<TPasso> detalhe)
{
    return DescricaoTipo(classe, elemento, rotulo, contexto,
                         {{QString::fromLatin1(prefixo), QString::fromLatin1(kProdutoProcesso), std::move(producao),
                           std::move(detalhe)}});
}
} // namespace

const TDescricaoTipo& TEditoria()
{
    // Integer keys read from COD_SUBTIPO_PRODUCAO for edited books ("133"): subtype 10 writes
    // "Periódico" and 11 writes "Outra".
    static const TMapaCodigo naturezaEdicao{TMapaCodigo::Inteiro,
                                            {{"5", "Livro"}, {"6", "Anais"}, {"7", "Catálogo"}, {"8", "Coletânea"},
                                             {"9", "Enciclopédia"}, {"10", "Periódico"}, {"11", "Outra"}}};
    // Text keys for edited technical works ("2D"): "2D6" writes "Periódico". Both maps yield the
    // same seven words while reading different columns. The two entries also order their steps
    // differently. "133" puts Direto(Fixo) for "Edição" before Contexto, and "2D" puts Contexto
    // before a plain Fixo for "Editoração". "133" names En_Livro_Capitulo_RH.cds as a literal,
    // which must match bibliografica's kLivroCapitulo.
    static const TMapaCodigo naturezaEditoracao{TMapaCodigo::Texto,
                                                {{"2D1", "Livro"}, {"2D2", "Anais"}, {"2D3", "Catálogo"},
                                                 {"2D4", "Coletânea"}, {"2D5", "Enciclopédia"}, {"2D6", "Periódico"},
                                                 {"2D9", "Outra"}}};
    // Edited books ("133") take their pages and city from the book details, edited technical
    // works ("2D") from the technical details.
    static const TDescricaoTipo d = DescricaoTipo(
        "TEditoria", quorel::el_Editoria, "Editoria", 23,
        {{QStringLiteral("133"), QStringLiteral("En_Livro_Capitulo_RH.cds"),
          {Direto(Fixo("tipo", "Edição")), Contexto("natureza", "COD_SUBTIPO_PRODUCAO"),
           Mapa("natureza", "COD_SUBTIPO_PRODUCAO", naturezaEdicao), Idioma(), Pais(), Meio(), Url(), Observacao()},
          {ValorNaoVazio("num_paginas", "NRO_PAGINAS_LIVRO"), Valor("cidade", "TXT_CIDADE_EDITORA"),
           Valor("editora", "TXT_EDITORA")}},
         {QStringLiteral("2D"), QString::fromLatin1(kProdutoProcesso),
          {Contexto("natureza", "COD_TIPO_PRODUCAO"), Fixo("tipo", "Editoração"),
           Mapa("natureza", "COD_TIPO_PRODUCAO", naturezaEditoracao), Idioma(), Pais(), Meio(), Url(), Observacao()},
          {ValorNaoVazio("num_paginas", "NRO_PAGINAS"), Valor("instituicao_promotora", "NME_INST_PROMOTORA_FINANC"),
           Valor("cidade", "TXT_CIDADE"), Valor("editora", "TXT_EDITORA")}}});
    return d;
}

const TDescricaoTipo& TServicosTecnicos()
{
    // Text keys: "246" writes "Serviços na área de saúde" and "249" writes "Outra".
    static const TMapaCodigo natureza{TMapaCodigo::Texto,
                                      {{"241", "Assessoria"}, {"242", "Consultoria"}, {"243", "Parecer"},
                                       {"244", "Elaboração de Projeto"}, {"245", "Relatório Técnico"},
                                       {"246", "Serviços na área de saúde"}, {"249", "Outra"}}};
    // Built by an immediately invoked lambda so that contextoAntesDoElemento can be set on what
    // simples returns before the result is bound to the const static. No other kind here sets this
    // flag.
    static const TDescricaoTipo d = [] {
        // url comes from Texto on URL_PRODUCAO instead of Url(). Both duracao and num_paginas go
        // through ValorNaoVazio.
        TDescricaoTipo t = simples(
            "TServicosTecnicos", quorel::el_Servicos_tecnicos, "Serviços Técnicos", 16, "24",
            {Contexto("natureza", "COD_TIPO_PRODUCAO"), Mapa("natureza", "COD_TIPO_PRODUCAO", natureza), Pais(),
             Meio(), Texto("url", "URL_PRODUCAO"), Observacao()},
            {Valor("finalidade", "TXT_FINALIDADE"), ValorNaoVazio("duracao", "NRO_DURACAO"),
             ValorNaoVazio("num_paginas", "NRO_PAGINAS"), Valor("disponibilidade", "TPO_DISPONIBILIDADE"),
             Valor("instituicao_financiadora", "NME_INST_PROMOTORA_FINANC"), Valor("cidade", "TXT_CIDADE")});
        t.contextoAntesDoElemento = true;
        return t;
    }();
    return d;
}

const TDescricaoTipo& TCartasMapasSimilares()
{
    // Text keys: "2A4" writes "Mapa".
    static const TMapaCodigo natureza{TMapaCodigo::Texto,
                                      {{"2A1", "Aerofotograma"}, {"2A2", "Carta"}, {"2A3", "Fotograma"},
                                       {"2A4", "Mapa"}, {"2A9", "Outra"}}};
    // This kind has no Pais step. area_representada reads TXT_AREA_REPRESENTADA, the column
    // TMaquete writes as objeto.
    static const TDescricaoTipo d = simples(
        "TCartasMapasSimilares", quorel::el_Cartas_mapas_similares, "Cartas, Mapas e Similares", 17, "2A",
        {Mapa("natureza", "COD_TIPO_PRODUCAO", natureza), Meio(), Url(), Observacao()},
        {Valor("tema", "TXT_TEMA"), Valor("tecnica", "TXT_TECNICA"), Valor("finalidade", "TXT_FINALIDADE"),
         Valor("area_representada", "TXT_AREA_REPRESENTADA"),
         Valor("instituicao_financiadora", "NME_INST_PROMOTORA_FINANC")});
    return d;
}

const TDescricaoTipo& TCursoCurtaDuracao()
{
    // "Aperfeioçoamento" is the word the file has always carried for this level.
    static const TMapaCodigo nivel{TMapaCodigo::Texto,
                                   {{"2B1", "Extensão"}, {"2B2", "Aperfeioçoamento"}, {"2B3", "Especialização"},
                                    {"2B9", "Outra"}}};
    // A different kind from artistica::TCursoCurtaDuracao despite the shared name. It uses
    // el_Curso_tec_curta_duracao, prefix "2B", context 18 and TXT_LOCAL for local. It also adds
    // participacao_autores and takes the promoter from NME_INST_PROMOTORA_FINANC.
    static const TDescricaoTipo d = simples(
        "TCursoCurtaDuracao", quorel::el_Curso_tec_curta_duracao, "Curso de Curta Duração", 18, "2B",
        {Mapa("nivel", "COD_TIPO_PRODUCAO", nivel), Pais(), Meio(), Url(), Observacao()},
        {Valor("participacao_autores", "TPO_PARTICIPACAO_AUTORES"), ValorNaoVazio("duracao", "NRO_DURACAO"),
         Valor("instituicao_promotora_evento", "NME_INST_PROMOTORA_FINANC"), Valor("local", "TXT_LOCAL"),
         Valor("cidade", "TXT_CIDADE")});
    return d;
}

const TDescricaoTipo& TDesenvolvimentoAplicativo()
{
    // Text keys: "212" writes "Multimídia".
    static const TMapaCodigo natureza{TMapaCodigo::Texto,
                                      {{"211", "Computacional"}, {"212", "Multimídia"}, {"219", "Outra"}}};
    // registro_direito_autoral reads STA_REGISTRO, the column TDesenvolvimentoProduto writes as
    // registro_patente.
    static const TDescricaoTipo d = simples(
        "TDesenvolvimentoAplicativo", quorel::el_Desenvolvimento_aplicativo, "Desenvolvimento de Aplicativos", 19,
        "21",
        {Contexto("natureza", "COD_TIPO_PRODUCAO"), Mapa("natureza", "COD_TIPO_PRODUCAO", natureza), Meio(), Url(),
         Observacao()},
        {Valor("finalidade", "TXT_FINALIDADE"), Valor("plataforma", "TXT_PLATAFORMA"),
         Valor("ambiente", "TXT_AMBIENTE"), Valor("registro_direito_autoral", "STA_REGISTRO"),
         Valor("disponibilidade", "TPO_DISPONIBILIDADE"),
         Valor("instituicao_financiadora", "NME_INST_PROMOTORA_FINANC")});
    return d;
}

const TDescricaoTipo& TDesenvolvimentoMaterialDidatico()
{
    // No code map is used here: natureza is free text from TXT_TPO_COMPLEMENTAR, and finalidade is
    // the only detail step.
    static const TDescricaoTipo d = simples(
        "TDesenvolvimentoMaterialDidatico", quorel::el_Desenvolvimento_material_didatico_instrucional,
        "Desenvolvimento de Material Didático", 20, "2C",
        {Valor("natureza", "TXT_TPO_COMPLEMENTAR"), Meio(), Url(), Observacao()},
        {Valor("finalidade", "TXT_FINALIDADE")});
    return d;
}

const TDescricaoTipo& TDesenvolvimentoProduto()
{
    // "221" and "222" both write "Projeto", so either type gives the same tipo. "223" writes
    // "Protótipo".
    static const TMapaCodigo tipo{TMapaCodigo::Texto,
                                  {{"221", "Projeto"}, {"222", "Projeto"}, {"223", "Protótipo"}, {"229", "Outro"}}};
    // Integer keys read from the subtype: 15 writes "Fármacos e similares".
    static const TMapaCodigo natureza{TMapaCodigo::Inteiro,
                                      {{"12", "Aparelho"}, {"13", "Instrumento"}, {"14", "Equipamento"},
                                       {"15", "Fármacos e similares"}, {"16", "Outra"}}};
    // tipo is mapped from the type column and natureza from the subtype column. The Contexto step
    // reads the subtype column, the same one natureza uses.
    static const TDescricaoTipo d = simples(
        "TDesenvolvimentoProduto", quorel::el_Desenvolvimento_produto, "Desenvolvimento de Produto", 21, "22",
        {Mapa("tipo", "COD_TIPO_PRODUCAO", tipo), Contexto("natureza", "COD_SUBTIPO_PRODUCAO"),
         Mapa("natureza", "COD_SUBTIPO_PRODUCAO", natureza), Pais(), Meio(), Url(), Observacao()},
        {Valor("finalidade", "TXT_FINALIDADE"), Valor("registro_patente", "STA_REGISTRO"),
         Valor("disponibilidade", "TPO_DISPONIBILIDADE"),
         Valor("instituicao_financiadora", "NME_INST_PROMOTORA_FINANC"), Valor("cidade", "TXT_CIDADE")});
    return d;
}

const TDescricaoTipo& TDesenvolvimentoTecnica()
{
    static const TMapaCodigo natureza{TMapaCodigo::Texto,
                                      {{"231", "Analítica"}, {"232", "Instrumental"}, {"233", "Pedagógica"},
                                       {"234", "Processual"}, {"235", "Terapêutica"}, {"239", "Outra"}}};
    static const TDescricaoTipo d = simples(
        "TDesenvolvimentoTecnica", quorel::el_Desenvolvimento_tecnica, "Desenvolvimento de Técnicas", 22, "23",
        {Contexto("natureza", "COD_TIPO_PRODUCAO"), Mapa("natureza", "COD_TIPO_PRODUCAO", natureza), Pais(), Meio(),
         Url(), Observacao()},
        {Valor("finalidade", "TXT_FINALIDADE"), Valor("disponibilidade", "TPO_DISPONIBILIDADE"),
         Valor("instituicao_financiadora", "NME_INST_PROMOTORA_FINANC"), Valor("cidade", "TXT_CIDADE")});
    return d;
}

const TDescricaoTipo& TManutencaoObraArtistica()
{
    static const TMapaCodigo tipo{TMapaCodigo::Texto,
                                  {{"2E1", "Conservação"}, {"2E2", "Restauração"}, {"2E9", "Outro"}}};
    // Integer keys read from the subtype: 18 writes "Desenho".
    static const TMapaCodigo natureza{TMapaCodigo::Inteiro,
                                      {{"17", "Arquitetura"}, {"18", "Desenho"}, {"19", "Escultura"}},
                                      "Outra"};
    // Follows the same pattern as TDesenvolvimentoProduto: tipo comes from the type, and Contexto
    // plus natureza come from the subtype. ano_obra reads ANO_OBRA, not the *_OBRA_REF columns the
    // artistic kinds use.
    static const TDescricaoTipo d = simples(
        "TManutencaoObraArtistica", quorel::el_Manutencao_obra_artistica, "Manutenção de Obra Artística", 24, "2E",
        {Mapa("tipo", "COD_TIPO_PRODUCAO", tipo), Contexto("natureza", "COD_SUBTIPO_PRODUCAO"),
         Mapa("natureza", "COD_SUBTIPO_PRODUCAO", natureza), Pais(), Meio(), Url(), Observacao()},
        {Valor("nome_obra", "TXT_NOME_OBRA"), Valor("autor_obra", "TXT_AUTOR_OBRA"),
         ValorNaoVazio("ano_obra", "ANO_OBRA"), Valor("acervo", "TPO_ACERVO"), Valor("local", "TXT_LOCAL"),
         Valor("cidade", "TXT_CIDADE")});
    return d;
}

const TDescricaoTipo& TMaquete()
{
    // Among the shared steps, only Meio, Url and Observacao are used, with no tipo or natureza.
    // objeto reads TXT_AREA_REPRESENTADA.
    static const TDescricaoTipo d = simples(
        "TMaquete", quorel::el_Maquete, "Maquete", 25, "2F", {Meio(), Url(), Observacao()},
        {Valor("finalidade", "TXT_FINALIDADE"), Valor("objeto", "TXT_AREA_REPRESENTADA"),
         Valor("material", "TXT_MAT_EMPREGADO"), Valor("instituicao_financiadora", "NME_INST_PROMOTORA_FINANC")});
    return d;
}

const TDescricaoTipo& TOrganizacaoEvento()
{
    static const TMapaCodigo tipo{TMapaCodigo::Texto,
                                  {{"2G1", "Concerto"}, {"2G2", "Concurso"}, {"2G3", "Congresso"},
                                   {"2G4", "Exposição"}, {"2G5", "Festival"}, {"2G9", "Outro"}}};
    // Integer keys read from the subtype: 26 writes "Organização".
    static const TMapaCodigo natureza{TMapaCodigo::Inteiro,
                                      {{"24", "Curadoria"}, {"25", "Montagem"}, {"26", "Organização"},
                                       {"27", "Museologia"}, {"28", "Outra"}}};
    // itinerante and catalogo go through SimNao on STA_ columns with "Não" as the third argument.
    // TApresentacaoObraArtistica passes "Null" in that position.
    static const TDescricaoTipo d = simples(
        "TOrganizacaoEvento", quorel::el_Organizacao_evento, "Organização de Eventos", 26, "2G",
        {Mapa("tipo", "COD_TIPO_PRODUCAO", tipo), Contexto("natureza", "COD_SUBTIPO_PRODUCAO"),
         Mapa("natureza", "COD_SUBTIPO_PRODUCAO", natureza), Pais(), Meio(), Url(), Observacao()},
        {Valor("instituicao_promotora", "NME_INST_PROMOTORA_FINANC"), ValorNaoVazio("duracao", "NRO_DURACAO"),
         SimNao("itinerante", "STA_ITINERANTE", "Não"), SimNao("catalogo", "STA_CATALOGO", "Não"),
         Valor("local", "TXT_LOCAL"), Valor("cidade", "TXT_CIDADE")});
    return d;
}

const TDescricaoTipo& TProgramaRadioTV()
{
    // Text keys: "2H2" writes "Mesa redonda".
    static const TMapaCodigo natureza{TMapaCodigo::Texto,
                                      {{"2H1", "Entrevista"}, {"2H2", "Mesa redonda"}, {"2H3", "Comentário"},
                                       {"2H9", "Outra"}}};
    // This kind has no Meio or Url step. The date goes through Data on DTA_APRESENTACAO, whereas
    // artistica::TProgamaRadioTV uses DTA_EVENTO.
    static const TDescricaoTipo d = simples(
        "TProgramaRadioTV", quorel::el_Programa_tec_radio_tv, "Programas de Rádio e TV", 27, "2H",
        {Contexto("natureza", "COD_TIPO_PRODUCAO"), Mapa("natureza", "COD_TIPO_PRODUCAO", natureza), Pais(),
         Observacao()},
        {Valor("emissora", "TXT_EMISSORA"), Valor("tema", "TXT_TEMA"), Data("data", "DTA_APRESENTACAO"),
         ValorNaoVazio("duracao", "NRO_DURACAO"), Valor("cidade", "TXT_CIDADE")});
    return d;
}

const TDescricaoTipo& TRelatorioPesquisa()
{
    // This kind has no natureza step, and Idioma is the only language-related shared step.
    // num_paginas goes through ValorNaoVazio on NRO_PAGINAS.
    static const TDescricaoTipo d = simples(
        "TRelatorioPesquisa", quorel::el_Relatorio_pesquisa, "Relatórios de Pesquisa", 28, "2I",
        {Idioma(), Meio(), Url(), Observacao()},
        {Valor("projeto_pesquisa", "TXT_PROJETO_PESQUISA"), ValorNaoVazio("num_paginas", "NRO_PAGINAS"),
         Valor("disponibilidade", "TPO_DISPONIBILIDADE"),
         Valor("instituicao_financiadora", "NME_INST_PROMOTORA_FINANC")});
    return d;
}

// The context numbers of the last two kinds are swapped against their element kind numbers
// (29 `apresentacao_trabalho`, 30 `outra_producao_tecnica`): the context check uses these.
const TDescricaoTipo& TApresentacaoTrabalho()
{
    // Text keys: "2J4" writes "Seminário".
    static const TMapaCodigo natureza{TMapaCodigo::Texto,
                                      {{"2J1", "Comunicação"}, {"2J2", "Conferência"}, {"2J3", "Congresso"},
                                       {"2J4", "Seminário"}, {"2J5", "Simpósio"}, {"2J9", "Outra"}}};
    // evento reads NME_EVENTO, whereas TObraArtesVisuais reads TXT_NOME_EVENTO.
    static const TDescricaoTipo d = simples(
        "TApresentacaoTrabalho", quorel::el_Apresentacao_trabalho, "Apresentação de Trabalhos", 30, "2J",
        {Contexto("natureza", "COD_TIPO_PRODUCAO"), Mapa("natureza", "COD_TIPO_PRODUCAO", natureza), Idioma(), Pais(),
         Meio(), Url(), Observacao()},
        {Valor("evento", "NME_EVENTO"), Valor("instituicao_promotora", "NME_INST_PROMOTORA_FINANC"),
         Valor("local", "TXT_LOCAL"), Valor("cidade", "TXT_CIDADE")});
    return d;
}

const TDescricaoTipo& TOutraProducaoTecnica()
{
    // natureza is free text from TXT_TPO_COMPLEMENTAR, with no code map.
    static const TDescricaoTipo d = simples(
        "TOutraProducaoTecnica", quorel::el_Outra_producao_tecnica, "Outras Produções Técnicas", 29, "2Z",
        {Valor("natureza", "TXT_TPO_COMPLEMENTAR"), Pais(), Meio(), Url(), Observacao()},
        {Valor("finalidade", "TXT_FINALIDADE"), Valor("instituicao_promotora", "NME_INST_PROMOTORA_FINANC"),
         Valor("local", "TXT_LOCAL"), Valor("cidade", "TXT_CIDADE")});
    return d;
}

} // namespace tecnica

const TDescricaoFamilia& TProducaoTecnica::Familia()
{
    using namespace tecnica;
    // TEditoria comes first although its context is 23, so the list order does not follow the
    // context numbers. TCursoCurtaDuracao is qualified with tecnica:: because artistica declares a
    // kind with the same name.
    static const TDescricaoFamilia f{
        "TProducaoTecnica", &quorel::el_Tecnica,
        {&TEditoria(), &TServicosTecnicos(), &TCartasMapasSimilares(), &tecnica::TCursoCurtaDuracao(),
         &TDesenvolvimentoAplicativo(), &TDesenvolvimentoMaterialDidatico(), &TDesenvolvimentoProduto(),
         &TDesenvolvimentoTecnica(), &TManutencaoObraArtistica(), &TMaquete(), &TOrganizacaoEvento(),
         &TProgramaRadioTV(), &TRelatorioPesquisa(), &TApresentacaoTrabalho(), &TOutraProducaoTecnica()}};
    return f;
}

void TProducaoTecnica::GerarProducoes(IXMLQuorel_docente raiz)
{
    // All per-kind work goes through GerarFamilia; this override only supplies the technical
    // family.
    GerarFamilia(Familia(), raiz);
}
