SELECT Razao_Social FROM TAVRO_FIS.Empresa WHERE Codigo_Empresa = :1
