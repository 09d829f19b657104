-- Statements the programme dialog runs on its query dstDataSet to check that the
-- professor works at the chosen institution. The dialog built them with the values quoted
-- into the text; here the values are parameters.

-- @query dstDataSet.InstituicaoMacro
-- The top-level institution of the chosen code.
-- @params pCodInst:text
select COD_INST_MACRO from EN_INSTITUICAO
WHERE COD_INST=:pCodInst

-- @query dstDataSet.AtividadeInstituicao
-- The professor's activities at that top-level institution (not empty: the check passes).
-- @params NROID:text, pCodInstMacro:text
SELECT AP.* FROM  EN_ATIVIDADE_PROFISSIONAL AP
 WHERE (NRO_ID_TARQ = :NROID)
 and (AP.COD_INST=:pCodInstMacro)
