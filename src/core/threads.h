// The station's threads: identifiers, starters and the remote-operation group.
#pragma once
#include <atomic>
#include <thread>

struct Works;

extern std::thread thrGPIO, thrLin, thrKey, thrWsock, thrSer, thrCatSer, thrTime, thrLeggi, thrScrivi,
    thrCat, thrFFT;
extern std::thread thInit, thDebug, thAggFw;
extern std::atomic<int> waitRIX;
extern std::atomic<int> startInitThread;
extern std::atomic<int> StepTune1;
extern std::atomic<int> CntIP, CntDNS, CntNetMask, CntGateway;

void StartThreadGPIO(Works* works);
void StartThreadLinear(Works* works);
void StartThreadKeyb(Works* works);
void StartThreadSoket(Works* works);
void StartThreadRIX(Works* works);
void StartThreadAudioRead(Works* works);
void StartThreadAudioWrite(Works* works);
void StartThreadCAT(Works* works);
void StartRixReadFFT(Works* works);
void StartThreadCATserial(Works* works);
void StartThreadTime(Works* works);
void StartThreadCommRemote(Works* works);
void ExitThreadRemote(Works* works);

void InitMicroCmd(Works* works);
void LoadThread(Works* works);

// Joins the threads in the shutdown order, each under its start condition, logging its text.
void JoinThreads(Works* works);
