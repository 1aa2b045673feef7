// The reset procedure of key 1: protections cleared, the list emptied, dead remote threads restarted.
#pragma once
struct Works;

int GPIO_Errori(Works* works);
void GestErrore(Works* works);
void GestErroreRemote(Works* works);
void ResetBiasCmd(Works* works);
void VerificaEsistonoErrori(Works* works);
void VerifyWarningTemporanei(Works* works);
void VerifyWarningTemporaneiDopoResetBias(Works* works);
// End of a reset: called by the reply decoder on the first status reply after the burst went out.
void GestErroreSerial(Works* works);
void ClearDisplayError(Works* works);
// 1 when key 1 shows "RESET" / " Error ": a listed code other than 2, 22, 23 and 24.
int VerifyError(Works* works);
