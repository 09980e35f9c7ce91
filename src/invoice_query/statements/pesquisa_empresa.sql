SELECT /*PRG#4304*/ Razao_Social "Razão Social", Codigo_Empresa "Código"
  FROM TAVRO_FIS.Empresa
 WHERE Razao_Social like :wordsearch
