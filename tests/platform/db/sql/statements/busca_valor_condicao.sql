SELECT Razao_Social FROM TAVRO_FIN.CLIENTE WHERE Codigo_Cliente = :1
AND (Razao_Social IS NOT NULL)
