/*
 * Declares SMS operations whose int result is an AtResult code, while anything read comes back
 * through reference parameters. The class adds no data members of its own to CAtUtilityBase.
 */
#pragma once

#include "AT_Sublayer/Utilities/AtUtilityBase.h"

#include <cstddef>
#include <string>
#include <vector>

// SMS in PDU mode: sending, the message stores and reception.
class CSmsUtility : public CAtUtilityBase {
public:
    int Init();
    int GetServiceCentre(TSmsAddress& address);
    int SetServiceCentre(const TSmsAddress& address);
    int GetList(std::vector<TSmsListItem>& list);
    int GetIncomingSMSInPC(std::vector<TSmsListItem>& list);
    // Here and in MoveSMS and ModifySMSTag a message is named by an int reference, not by a store
    // and index.
    int Delete(int ref);
    int WriteSubmitSMS(const TSmsSendItem& item, int store, bool sent, TSmsListItem& stored);
    int MoveSMS(int ref, int store, TSmsListItem& moved);
    int Send(const TSmsSendItem& item);
    int Receive(const char* line, TSmsListItem& item, int& packetType);
    int SetPreferredStorage(int store);
    int GetPreferredStorage(int& store);
    int SetValidPeriod(const TSmsValidPeriod& period);
    int EnableStatusReport(int enable);
    int GetStorageState(TSmsStorageState& state);
    // ctx comes first here but after the callbacks in RegisterSMSFilter; both are void pointers,
    // so mind the order.
    int RegisterPCCallback(void* ctx, SmsPCListCallback list, SmsPCSaveCallback save, SmsPCDeleteCallback remove, int value);
    int SetIMSI(const char* imsi);
    int SetLatinSupport(int support);
    int RegisterSMSFilter(SmsFilterCallback filter, SmsFilterNotifyCallback notify, void* ctx, void* ctx2);
    int ModifySMSTag(int ref, int read);
};
