#pragma once
// Technical productions (codes starting with "2", and "133"): fifteen kinds under `tecnica`.
#include "export/uExpXMLProducoes.h"

namespace tecnica {
const TDescricaoTipo& TEditoria();                          // "133", "2D"  editoria
const TDescricaoTipo& TServicosTecnicos();                  // "24"  servicos_tecnicos
const TDescricaoTipo& TCartasMapasSimilares();              // "2A"  cartas_mapas_similares
const TDescricaoTipo& TCursoCurtaDuracao();                 // "2B"  curso_tec_curta_duracao
const TDescricaoTipo& TDesenvolvimentoAplicativo();         // "21"  desenvolvimento_aplicativo
const TDescricaoTipo& TDesenvolvimentoMaterialDidatico();   // "2C"  desenvolvimento_material_didatico_instrucional
const TDescricaoTipo& TDesenvolvimentoProduto();            // "22"  desenvolvimento_produto
const TDescricaoTipo& TDesenvolvimentoTecnica();            // "23"  desenvolvimento_tecnica
const TDescricaoTipo& TManutencaoObraArtistica();           // "2E"  manutencao_obra_artistica
const TDescricaoTipo& TMaquete();                           // "2F"  maquete
const TDescricaoTipo& TOrganizacaoEvento();                 // "2G"  organizacao_evento
const TDescricaoTipo& TProgramaRadioTV();                   // "2H"  programa_tec_radio_tv
const TDescricaoTipo& TRelatorioPesquisa();                 // "2I"  relatorio_pesquisa
const TDescricaoTipo& TApresentacaoTrabalho();              // "2J"  apresentacao_trabalho (context 30)
const TDescricaoTipo& TOutraProducaoTecnica();              // "2Z"  outra_producao_tecnica (context 29)
} // namespace tecnica

class TProducaoTecnica : public TProducoes {
public:
    using TProducoes::TProducoes;
    void GerarProducoes(IXMLQuorel_docente raiz) override;
    static const TDescricaoFamilia& Familia();
};
