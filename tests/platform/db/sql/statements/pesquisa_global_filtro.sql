SELECT * FROM (
SELECT /*PRG#4304*/ Razao_Social "Razão Social", Codigo_Empresa "Código"
  FROM TAVRO_FIS.Empresa
 WHERE Razao_Social like :wordsearch
)
/* Clausula WHERE */
WHERE UPPER("Razão Social") LIKE :WordSearch
/* Clausula ORDER BY */
ORDER BY "Código" ASC /* ORDER ASC */
