/*
 * Builds the simulated module's register blocks as byte images: each builder sizes a KaSimImage,
 * mostly at two bytes per register of the block's KaSimRegs count, writes the struct's fields at
 * fixed byte offsets and returns the bytes. Nested layouts reuse builders: moduleState and wfInfo
 * embed a 24-byte timeStamp, and wfChHeader embeds a 200-byte acqChannel. Count fields take the
 * override when it is zero or more, otherwise the list size, so a block can claim a count that
 * differs from its entries. parseIfaceSettings reads back the layout that ifaceSettings writes.
 */
#include "tools/kamodule-sim/kasimblocks.h"

#include <algorithm>

QByteArray KaSimBlocks::identity(const KaSimIdentity &id)
{
    // 96 registers give 192 bytes. The text fields are 32 and 22 bytes wide, ending at 64 and 86,
    // where the numeric fields begin.
    KaSimImage img(2 * KaSimRegs::identityCount);
    img.setText(32, 32, id.serial);
    img.setText(64, 22, id.fwVer);
    img.setU16(86, id.systemId);
    img.setU16(88, id.devTypeId);
    img.setU8(90, id.devModId);
    img.setU8(92, id.devRev);
    img.setU8(93, id.brdTypeId);
    return img.data();
}

QByteArray KaSimBlocks::timeStamp(const KaSimTimeStamp &ts)
{
    // Twelve registers; every later field is placed within these 24 bytes.
    KaSimImage img(24);
    img.setU16(0, ts.flags);
    // The 48-bit seconds are split: bits 32..47 go to the word at 2 and the low 32 bits to 4. For
    // example, 0x100000005 gives 1 and 5. Bits above 47 are dropped by the mask.
    img.setU16(2, quint16((ts.seconds >> 32) & 0xFFFF));
    img.setU32(4, quint32(ts.seconds & 0xFFFFFFFFu));
    img.setU32(8, ts.nanoseconds);
    img.setU16(12, ts.aux);
    img.setU16(14, ts.utcOffset);
    // The clock id is cut or zero-padded to exactly 8 bytes, so it fills 16..23 and never grows
    // the image.
    img.setBytes(16, ts.clockId.left(8).leftJustified(8, '\0'));
    return img.data();
}

void KaSimBlocks::putTriStates(KaSimImage &img, int base, const QVector<int> &states)
{
    // Each state takes 2 bits, 8 per 16-bit word, so 64 states fill 16 bytes. Entry 9, for
    // example, goes to word base+2 at shift 2. With bases 140 and 156, the two arrays sit back to
    // back.
    const int n = std::min(int(states.size()), 64);
    for (int i = 0; i < n; ++i) {
        const int off = base + 2 * (i / 8);
        const int shift = 2 * (i % 8);
        // The word is ORed, so earlier entries sharing it are kept; bits already set are never
        // cleared.
        img.setU16(off, quint16(img.u16(off) | (KaSimImage::triState(states[i]) << shift)));
    }
}

QByteArray KaSimBlocks::moduleState(const KaSimModuleStateData &st)
{
    KaSimImage img(2 * KaSimRegs::moduleStateCount);
    // Byte 0 holds livebit as bit 0, fault as bit 1 and warning as bit 2.
    img.setU8(0, quint8((st.livebit ? 1 : 0) | (st.fault ? 2 : 0) | (st.warning ? 4 : 0)));
    img.setU16(4, st.configId);
    img.setU16(8, quint16(st.wfCount >= 0 ? st.wfCount : st.wfIds.size()));
    // At most 17 ids, in words 10..43, which end exactly where the time stamp starts at 44.
    for (int i = 0; i < std::min(int(st.wfIds.size()), 17); ++i)
        img.setU16(10 + 2 * i, st.wfIds.at(i));
    img.setBytes(44, timeStamp(st.time));
    // Without ext, bytes 76..87 are not written.
    if (st.ext) {
        img.setF32(76, st.freqDeviationPpm);
        img.setU32(80, st.masterTimeSec);
        img.setU32(84, st.extValue3);
    }
    putTriStates(img, 140, st.dinStates);
    putTriStates(img, 156, st.eventStates);
    return img.data();
}

QByteArray KaSimBlocks::relays(const QVector<KaSimRelayState> &outputs)
{
    KaSimImage img(2 * KaSimRegs::relaysCount);
    // One word per output, capped at the block's 64 registers.
    const int n = std::min(int(outputs.size()), KaSimRegs::relaysCount);
    for (int i = 0; i < n; ++i) {
        const KaSimRelayState &o = outputs.at(i);
        // Five 2-bit fields occupy bits 0..9; << binds tighter than |, so each shift applies
        // before the OR.
        img.setU16(2 * i,
                   quint16(KaSimImage::triState(o.fault) | KaSimImage::triState(o.electrical) << 2
                           | KaSimImage::triState(o.logical) << 4
                           | KaSimImage::triState(o.ctlEvent) << 6
                           | KaSimImage::triState(o.rstEvent) << 8));
    }
    return img.data();
}

QByteArray KaSimBlocks::diagnostics(const QList<quint8> &codes, const QList<KaSimAdcEntry> &adc)
{
    KaSimImage img(2 * KaSimRegs::diagnosticsCount);
    for (quint8 code : codes) {
        // The high bit chooses the warning array at byte 16 over the fault array at 0. The low 7
        // bits are a 1-based bit number, and 0 is skipped. For example, 0x83 sets bit 2 of the
        // word at 16, and 0x11 sets bit 0 of the word at 2.
        const bool warn = code & 0x80;
        const int bit = (code & 0x7F) - 1;
        if (bit < 0)
            continue;
        const int off = (warn ? 16 : 0) + 2 * (bit / 16);
        img.setU16(off, quint16(img.u16(off) | (1u << (bit % 16))));
    }
    for (const KaSimAdcEntry &e : adc) {
        // Channels outside 0..15 are ignored. Each entry is 8 bytes from byte 64, so channel 15
        // ends at 127, inside the 192-byte image.
        if (e.channel < 0 || e.channel >= 16)
            continue;
        const int off = 64 + 8 * e.channel;
        // Bit 0 is set for every written entry; the two flags are bits 1 and 2.
        img.setU16(off, quint16(1 | (e.flag1 ? 2 : 0) | (e.flag2 ? 4 : 0)));
        img.setF32(off + 4, e.value);
    }
    return img.data();
}

QByteArray KaSimBlocks::acqChannel(const KaSimAcqChannelData &ch, int size)
{
    // size chooses the layout: 240 for the standalone block, 200 when nested in a waveform channel
    // header.
    KaSimImage img(size);
    img.setU16(2, ch.status);
    img.setU8(4,
              quint8((ch.bypass ? 1 : 0) | (ch.alarmInhibit ? 4 : 0)
                     | (ch.alarmInhibitFixed ? 8 : 0) | (ch.tripMultiply ? 16 : 0)
                     | (ch.tripMultiplyFixed ? 32 : 0)));
    // The count field may exceed the entries actually written, which the room limit caps.
    img.setU16(6, quint16(ch.measCount >= 0 ? ch.measCount : ch.meas.size()));
    // Entries are 20 bytes from byte 40: 240 gives room for 10 and 200 for 8.
    const int room = (size - 40) / 20;
    for (int k = 0; k < std::min(int(ch.meas.size()), room); ++k) {
        const KaSimMeasEntry &m = ch.meas.at(k);
        const int off = 40 + 20 * k;
        img.setU16(off, m.typeCode);
        img.setU16(off + 2,
                   quint16(KaSimImage::triState(m.failure) | KaSimImage::triState(m.alert) << 2
                           | KaSimImage::triState(m.danger) << 4 | (m.baselineValid ? 0x100 : 0)
                           | (m.flagBit9 ? 0x200 : 0)));
        img.setF32(off + 4, m.value);
        img.setU16(off + 8, m.fullScale);
        img.setU16(off + 10, m.baseline);
    }
    img.resize(size);
    return img.data();
}

QByteArray KaSimBlocks::wfInfo(const KaSimWfInfoData &wf)
{
    KaSimImage img(2 * KaSimRegs::wfInfoCount);
    img.setU16(0, wf.id);
    img.setU16(2, wf.sourceNum);
    // The frequency is always written as f32; ext adds the f64 copy at 8 and a time stamp at
    // 16..39.
    img.setF32(4, float(wf.freq));
    if (wf.ext) {
        img.setF64(8, wf.freq);
        img.setBytes(16, timeStamp(wf.time));
    }
    img.setU16(64, wf.value64);
    img.setU16(66, wf.value66);
    img.setU32(72, wf.chMask);
    img.setU32(76, wf.samplesPerCh);
    img.setU32(80, wf.stampToEndMs);
    return img.data();
}

QByteArray KaSimBlocks::wfChHeader(const KaSimWfChHeaderData &h)
{
    KaSimImage img(2 * KaSimRegs::wfChHeaderCount);
    img.setU16(0, h.wfId);
    img.setU16(2, h.channel);
    img.setU32(4, h.value4);
    img.setF32(8, h.scale1);
    img.setF32(12, h.offset1);
    img.setF32(16, h.scale2);
    img.setF32(20, h.offset2);
    // The channel state fills 48..247, exactly the 248 bytes of 124 registers.
    img.setBytes(48, acqChannel(h.chState, 200));
    return img.data();
}

QByteArray KaSimBlocks::ifaceSettings(const KaSimIfaceSettings &s)
{
    KaSimImage img(88);
    img.setU16(0, 1);
    img.setText(4, 64, s.instanceName);
    // IP addresses are written most significant byte first: 0x0A000002 becomes 0A 00 00 02.
    auto putIp = [&img](int off, quint32 ip) {
        for (int i = 0; i < 4; ++i)
            img.setU8(off + i, quint8(ip >> (24 - 8 * i)));
    };
    putIp(68, s.ipAddr);
    putIp(72, s.ipMask);
    putIp(76, s.ipGate);
    img.setU8(80, s.autoIp ? 1 : 0);
    img.setU16(84, s.mbPort);
    return img.data();
}

KaSimIfaceSettings KaSimBlocks::parseIfaceSettings(const QByteArray &block)
{
    const KaSimImage img(block);
    KaSimIfaceSettings s;
    // The name is cut at the first zero byte; without one, all 64 bytes are kept.
    QByteArray name = img.bytes(4, 64);
    const int zero = name.indexOf('\0');
    if (zero >= 0)
        name.truncate(zero);
    s.instanceName = QString::fromUtf8(name);
    auto getIp = [&img](int off) {
        quint32 ip = 0;
        for (int i = 0; i < 4; ++i)
            ip = (ip << 8) | img.u8(off + i);
        return ip;
    };
    s.ipAddr = getIp(68);
    s.ipMask = getIp(72);
    s.ipGate = getIp(76);
    // Only bit 0 of byte 80 is read, matching the 0 or 1 that ifaceSettings writes.
    s.autoIp = img.u8(80) & 1;
    s.mbPort = img.u16(84);
    return s;
}

QByteArray KaSimBlocks::mailboxResponse(const KaSimMailboxResponse &r)
{
    KaSimImage img(2 * KaSimRegs::mailboxResponseCount);
    img.setU16(0, r.status);
    img.setU16(2, r.devError);
    img.setU16(4, r.cmd);
    img.setU16(6, r.seq);
    // Data is capped at 220 bytes from byte 16, ending at 236 = 2 × 118. The length field can
    // still claim more through dataLen.
    img.setU16(8, quint16(r.dataLen >= 0 ? r.dataLen : r.data.size()));
    img.setBytes(kaSimMailboxHeader, r.data.left(kaSimMailboxMaxData));
    img.resize(2 * KaSimRegs::mailboxResponseCount);
    return img.data();
}

QByteArray KaSimBlocks::mailboxRequest(quint16 cmd, quint16 seq, const QByteArray &payload)
{
    // The request is a 16-byte header, with the signature at 0, cmd at 4 and seq at 6, followed by
    // the payload. An odd total is padded to whole registers: a 5-byte payload gives 21, then 22.
    KaSimImage img(kaSimMailboxHeader);
    img.setU32(0, kaSimMailboxSignature);
    img.setU16(4, cmd);
    img.setU16(6, seq);
    img.setBytes(kaSimMailboxHeader, payload);
    if (img.size() % 2)
        img.resize(img.size() + 1);
    return img.data();
}
