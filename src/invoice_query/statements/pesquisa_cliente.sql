SELECT /*PRG#4304*/ Codigo_CLIENTE "Código",razao_social "Razão Social" 
FROM TAVRO_FIN.Cliente
WHERE razao_social like :wordsearch 
