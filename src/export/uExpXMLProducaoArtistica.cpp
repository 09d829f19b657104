/*
 * Describes the eight artistic production kinds as constant tables and hands them to the shared
 * family generator. Each accessor builds its TDescricaoTipo once, on its first call, and returns a
 * reference to that function-local static. The description is built through simples, which wraps
 * one prefix entry whose details file is "En_Artistica_Demais.cds". Familia takes the addresses of
 * these eight objects and gathers them into one static TDescricaoFamilia. GerarProducoes passes
 * that family, with the document root, to GerarFamilia, so the tables here only say what each kind
 * carries.
 */
#include "export/uExpXMLProducaoArtistica.h"

namespace artistica {

namespace {
// Every artistic kind has exactly one entry, so this helper fixes the details file for all of
// them. A kind that needed a second prefix or another file would have to call DescricaoTipo
// directly, as TLivros and tecnica::TEditoria do.
TDescricaoTipo simples(const char* classe, const quorel::ElementDecl& elemento, const char* rotulo, int contexto,
                       const char* prefixo, std::vector<TPasso> producao, std::vector<TPasso> detalhe)
{
    return DescricaoTipo(classe, elemento, rotulo, contexto,
                         {{QString::fromLatin1(prefixo), QStringLiteral("En_Artistica_Demais.cds"), std::move(producao),
                           std::move(detalhe)}});
}
} // namespace

const TDescricaoTipo& TApresentacaoObraArtistica()
{
    // Text keys read from COD_TIPO_PRODUCAO: a type of "313" writes natureza as "Musical". Every
    // key starts with this kind's prefix "31".
    static const TMapaCodigo natureza{TMapaCodigo::Texto,
                                      {{"311", "Coreográfica"}, {"312", "Literária"}, {"313", "Musical"},
                                       {"314", "Teatral"}, {"319", "Outra"}}};
    // Context number 8 comes right after the bibliographic kinds, which use 1 to 7. The artistic
    // kinds run from 8 to 15 in the order Familia lists them. obra_referencia reads TXT_EXPOSICAO,
    // the column TOutraProducaoArtistica writes as exposicao.
    static const TDescricaoTipo d = simples(
        "TApresentacaoObraArtistica", quorel::el_Apresentacao_obra_artistica, "Apresentação de Obra Artística", 8,
        "31", {Mapa("natureza", "COD_TIPO_PRODUCAO", natureza), Pais(), Meio(), Url(), Observacao()},
        {Valor("tipo_evento", "TPO_EVENTO"), Valor("atividade_autores", "TPO_ATIV_AUTORES"),
         // Neither "S" nor "N" is written as the word Null.
         SimNao("obra_inedita", "STA_OBRA_INEDITA", "Null"), Valor("premiacao", "TXT_PREMIACAO"),
         Valor("obra_referencia", "TXT_EXPOSICAO"), Valor("autor_obra_referencia", "TXT_AUTOR_OBRA_REF"),
         ValorNaoVazio("ano_obra_referencia", "ANO_OBRA_REF"), ValorNaoVazio("duracao", "NRO_DURACAO"),
         Valor("instituicao_promotora_evento", "NME_INST_PROMOTORA"), Valor("local_evento", "TXT_LOCAL_EVENTO"),
         Valor("cidade", "TXT_CIDADE")});
    return d;
}

const TDescricaoTipo& TArranjoMusical()
{
    static const TMapaCodigo natureza{TMapaCodigo::Texto,
                                      {{"321", "Canto"}, {"322", "Coral"}, {"323", "Orquestra"}, {"329", "Outra"}}};
    // This kind has no Pais step. autor_obra and ano_obra read the same *_OBRA_REF columns that
    // TApresentacaoObraArtistica uses for its reference work.
    static const TDescricaoTipo d = simples(
        "TArranjoMusical", quorel::el_Arranjo_musical, "Arranjo Musical", 9, "32",
        {Mapa("natureza", "COD_TIPO_PRODUCAO", natureza), Meio(), Url(), Observacao()},
        {Valor("autor_obra", "TXT_AUTOR_OBRA_REF"), ValorNaoVazio("ano_obra", "ANO_OBRA_REF"),
         Valor("formacao_instrumental", "TXT_FORMACAO_INSTRUMENTAL"),
         Valor("registro_direito_autoral", "TXT_CATALOGO_REGISTRO"), Valor("premiacao", "TXT_PREMIACAO")});
    return d;
}

const TDescricaoTipo& TComposicaoMusical()
{
    static const TMapaCodigo natureza{TMapaCodigo::Texto,
                                      {{"331", "Canto"}, {"332", "Coral"}, {"333", "Orquestra"}, {"339", "Outra"}}};
    // num_paginas reads NRO_PAGINAS. The formacao_instrumental, registro_direito_autoral and
    // premiacao columns are shared with TArranjoMusical.
    static const TDescricaoTipo d = simples(
        "TComposicaoMusical", quorel::el_Composicao_musical, "Composição Musical", 10, "33",
        {Mapa("natureza", "COD_TIPO_PRODUCAO", natureza), Meio(), Url(), Observacao()},
        {Valor("formacao_instrumental", "TXT_FORMACAO_INSTRUMENTAL"), ValorNaoVazio("num_paginas", "NRO_PAGINAS"),
         Valor("registro_direito_autoral", "TXT_CATALOGO_REGISTRO"), Valor("premiacao", "TXT_PREMIACAO")});
    return d;
}

const TDescricaoTipo& TCursoCurtaDuracao()
{
    static const TMapaCodigo nivel{TMapaCodigo::Texto,
                                   {{"341", "Extensão"}, {"342", "Aperfeiçoamento"}, {"343", "Especialização"},
                                    {"349", "Outra"}}};
    // Has the same name as tecnica::TCursoCurtaDuracao but is a separate kind. It differs in its
    // element (el_Curso_art_curta_duracao), prefix "34", context 11, and level keys 341 to 349.
    // local reads TXT_LOCAL_EVENTO, whereas the technical course reads TXT_LOCAL.
    static const TDescricaoTipo d = simples(
        "TCursoCurtaDuracao", quorel::el_Curso_art_curta_duracao, "Curso de Curta Duração", 11, "34",
        {Mapa("nivel", "COD_TIPO_PRODUCAO", nivel), Pais(), Meio(), Url(), Observacao()},
        {ValorNaoVazio("duracao", "NRO_DURACAO"), Valor("instituicao_promotora_evento", "NME_INST_PROMOTORA"),
         Valor("local", "TXT_LOCAL_EVENTO"), Valor("cidade", "TXT_CIDADE")});
    return d;
}

const TDescricaoTipo& TProgamaRadioTV()
{
    static const TMapaCodigo natureza{TMapaCodigo::Texto,
                                      {{"351", "Dança"}, {"352", "Música"}, {"353", "Teatro"}, {"359", "Outra"}}};
    // This kind has no Meio or Url step. The date goes through Data on DTA_EVENTO rather than
    // through Valor.
    static const TDescricaoTipo d = simples(
        "TProgamaRadioTV", quorel::el_Programa_art_radio_tv, "Programa de Rádio ou TV", 12, "35",
        {Mapa("natureza", "COD_TIPO_PRODUCAO", natureza), Pais(), Observacao()},
        {Valor("emissora", "TXT_EMISSORA"), Data("data", "DTA_EVENTO"), ValorNaoVazio("duracao", "NRO_DURACAO"),
         Valor("cidade", "TXT_CIDADE")});
    return d;
}

const TDescricaoTipo& TObraArtesVisuais()
{
    // By the code's value when it is a whole number; any other code is "Outra".
    static const TMapaCodigo natureza{TMapaCodigo::Inteiro,
                                      {{"361", "Cinema"}, {"362", "Desenho"}, {"363", "Escultura"},
                                       {"364", "Fotografia"}, {"365", "Gravura"}, {"366", "Instalação"},
                                       {"367", "Pintura"}, {"368", "Televisão"}, {"369", "Vídeo"}},
                                      nullptr, "Outra"};
    // Context 13, prefix "36". material reads TXT_MAT_EMPREGADO, the same column TMaquete writes
    // as material.
    static const TDescricaoTipo d = simples(
        "TObraArtesVisuais", quorel::el_Obra_artes_visuais, "Obra de Artes Visuais", 13, "36",
        {Mapa("natureza", "COD_TIPO_PRODUCAO", natureza), Meio(), Url(), Observacao()},
        {Valor("material", "TXT_MAT_EMPREGADO"), Valor("tipo_evento", "TPO_EVENTO"), Valor("evento", "TXT_NOME_EVENTO"),
         Valor("premiacao", "TXT_PREMIACAO"), Valor("acervo", "TPO_ACERVO"),
         Valor("instituicao_promotora_evento", "NME_INST_PROMOTORA")});
    return d;
}

const TDescricaoTipo& TSonoplastia()
{
    static const TMapaCodigo natureza{TMapaCodigo::Texto,
                                      {{"371", "Cinema"}, {"372", "Música"}, {"373", "Rádio"}, {"374", "Televisão"},
                                       {"375", "Teatro"}, {"379", "Outra"}}};
    // Keys run from "371" to "379", so a type of "375" writes "Teatro". finalidade and premiacao
    // are the only detail steps.
    static const TDescricaoTipo d = simples(
        "TSonoplastia", quorel::el_Sonoplastia, "Sonoplastia", 14, "37",
        {Mapa("natureza", "COD_TIPO_PRODUCAO", natureza), Meio(), Url(), Observacao()},
        {Valor("finalidade", "TXT_FINALIDADE"), Valor("premiacao", "TXT_PREMIACAO")});
    return d;
}

const TDescricaoTipo& TOutraProducaoArtistica()
{
    // No code map is used here: natureza is free text from TXT_TPO_COMPLEMENTAR. Context 15 closes
    // the artistic range that starts at 8.
    static const TDescricaoTipo d = simples(
        "TOutraProducaoArtistica", quorel::el_Outra_producao_artistica, "Outra Produção Artística", 15, "3Z",
        {Valor("natureza", "TXT_TPO_COMPLEMENTAR"), Pais(), Meio(), Url(), Observacao()},
        {Valor("instituicao_promotora_evento", "NME_INST_PROMOTORA"), Valor("local_evento", "TXT_LOCAL_EVENTO"),
         Valor("cidade", "TXT_CIDADE"), Valor("exposicao", "TXT_EXPOSICAO"), Valor("premiacao", "TXT_PREMIACAO")});
    return d;
}

} // namespace artistica

const TDescricaoFamilia& TProducaoArtistica::Familia()
{
    using namespace artistica;
    // Each &T...() call builds that kind's static if it does not exist yet, so the stored pointers
    // stay valid for the rest of the program. TCursoCurtaDuracao is qualified with artistica::
    // because tecnica declares a kind with the same name.
    static const TDescricaoFamilia f{
        "TProducaoArtistica", &quorel::el_Artistica,
        {&TApresentacaoObraArtistica(), &TArranjoMusical(), &TComposicaoMusical(), &artistica::TCursoCurtaDuracao(),
         &TProgamaRadioTV(), &TObraArtesVisuais(), &TSonoplastia(), &TOutraProducaoArtistica()}};
    return f;
}

void TProducaoArtistica::GerarProducoes(IXMLQuorel_docente raiz)
{
    // All per-kind work goes through the shared GerarFamilia; this class only chooses which family
    // it receives.
    GerarFamilia(Familia(), raiz);
}
