#!/usr/bin/python3
"""Drives python3-gammu, an independent SMS PDU codec, for the cross-check of our codec.

  corpus DIR   writes DIR/encode.tsv (message parts for our encoder) and DIR/decode.tsv (PDUs for
               our decoder with the fields they must give: encoded by gammu from known fields, or
               built by hand and decoded by gammu)
  verify DIR   decodes DIR/ours.tsv (our TPDUs) with gammu and compares field by field with
               DIR/encode.tsv; prints every difference, exits 1 when there is one
  bench DIR N  writes the corpus, then times gammu's encoder and decoder over it N times and prints
               "gammu_encode_ns <ns per part>" and "gammu_decode_ns <ns per PDU>"

Where the program differs from the standard on purpose, the comparison applies its rule:
  - the first octet of every SMS-SUBMIT sets TP-RD (checked on the raw octet; gammu ignores it);
  - TP-MR comes from the sender's counter: the corpus gives each part its own, checked as given;
  - only IEI 00 (8-bit reference) is encoded; a 16-bit reference decodes to its low byte;
  - the validity period is compared in minutes after the TS 23.040 relative coding;
  - time stamps: years 80-99 are 19xx for us; gammu reads 99 as 2089, so where gammu decoded a
    stamp of that window the year is left out of the comparison.
"""
import binascii
import datetime
import os
import sys
import time

import gammu

MAX_DAYS = 441


# ---- Corpus ---------------------------------------------------------------------------------------

GSM_DEFAULT = ("@£$¥èéùìòÇ\nØø\rÅåΔ_ΦΓΛΩΠΨΣΘΞ\x1bÆæßÉ !\"#¤%&'()*+,-./0123456789:;<=>?"
               "¡ABCDEFGHIJKLMNOPQRSTUVWXYZÄÖÑÜ§¿abcdefghijklmnopqrstuvwxyzäöñüà")
GSM_EXTENSION = "^{}\\[~]|€"


def septet_cost(ch):
    if ch in GSM_EXTENSION:
        return 2
    return 1


def is_gsm(text):
    return all((c in GSM_DEFAULT and c != "\x1b") or c in GSM_EXTENSION for c in text)


def split_parts(text):
    """Parts as the sender cuts them: 160 septets or 70 UCS-2 characters in one part, else parts
    of 153 septets (an escape pair never cut) or 67 characters."""
    if is_gsm(text):
        if sum(septet_cost(c) for c in text) <= 160:
            return [text], False
        parts, cur, used = [], "", 0
        for c in text:
            cost = septet_cost(c)
            if used + cost > 153:
                parts.append(cur)
                cur, used = "", 0
            cur += c
            used += cost
        parts.append(cur)
        return parts, False
    if len(text) <= 70:
        return [text], True
    return [text[i:i + 67] for i in range(0, len(text), 67)], True


def relative_octet(week, day, hour):
    """TS 23.040 relative TP-VP for the user's choice (the program's rule, with the 12-24 hour
    range rounded up to the next half hour as the standard's formula gives)."""
    if week == 255:
        return 255
    days = 7 * week + day
    if days == 0 and hour > 24:
        days = -(-hour // 24)
    if days >= 31:
        return min(192 + -(-min(days, MAX_DAYS) // 7), 255)
    if days >= 1:
        return 166 + days
    m = 60 * hour
    if m == 0:
        return 0
    if m <= 720:
        return -(-m // 5) - 1
    return 143 + -(-(m - 720) // 30)


def relative_minutes(v):
    if v <= 143:
        return (v + 1) * 5
    if v <= 166:
        return 720 + (v - 143) * 30
    if v <= 196:
        return (v - 166) * 1440
    return (v - 192) * 7 * 1440


def gammu_validity_minutes(text):
    if text in ("NA", None):
        return -1
    if text == "Max":
        return MAX_DAYS * 1440
    unit = {"M": 1, "H": 60, "D": 1440, "W": 7 * 1440}[text[-1]]
    return int(text[:-1]) * unit


NUMBERS = ["+46708251358", "0701234567", "123", "+12345678901234567890"]
TEXTS = [
    "hello",
    "Price: 5€ [x] {y} ~|^\\ end",
    "A" * 160,
    "A" * 161,
    "B" * 153 + "C",
    "x" * 152 + "€" + "y" * 10,          # the escape pair does not fit after 152 septets
    "Line\nbreak @ £ $ ¥ è é Δ Ω ß",
    "Привет, мир!",
    "Ж" * 70,
    "Ж" * 71,
    "中文短信" * 33 + "末尾",               # 134 characters, two parts
    "中" * 135,
    "Mixed Ж €",
]
VALIDITY = [None, (0, 0, 1), (0, 0, 6), (0, 0, 12), (0, 0, 13), (0, 1, 0), (0, 3, 0), (1, 0, 0), (5, 0, 0),
            (255, 0, 0)]
GAMMU_VALIDITY = {None: "NA", (0, 0, 1): "1H", (0, 0, 6): "6H", (0, 0, 12): "12H", (0, 0, 13): "13H",
                  (0, 1, 0): "1D", (0, 3, 0): "3D", (1, 0, 0): "1W", (255, 0, 0): "Max"}


def utf16hex(text):
    return text.encode("utf-16-be").hex().upper()


def utf8hex(text):
    return text.encode("utf-8").hex().upper() or "-"


def message_parts():
    """Every corpus message cut into parts: dicts with the fields of one SMS-SUBMIT."""
    out, ref, mr = [], 0, 1
    n = 0
    for t_index, text in enumerate(TEXTS):
        for v_index, vp in enumerate(VALIDITY):
            if (t_index + v_index) % 3 and vp is not None:
                continue
            number = NUMBERS[(t_index + v_index) % len(NUMBERS)]
            srr = (t_index + v_index) % 2
            parts, ucs2 = split_parts(text)
            total = len(parts) if len(parts) > 1 else 0
            for seq, part in enumerate(parts, 1):
                out.append({"id": "m%d.%d" % (n, seq), "number": number, "vp": vp, "ucs2": ucs2,
                            "ref": ref if total else 0, "total": total, "seq": seq if total else 0,
                            "mr": mr % 256, "text": part,
                            "srr": srr if (not total or seq == total) else 0})
                mr += 1
            if total:
                ref = (ref + 1) % 256
            n += 1
    return out


def gammu_sms(p, layout="Submit", when=None):
    udh = {"Type": "NoUDH", "Text": b""}
    if p["total"]:
        udh = {"Type": "ConcatenatedMessages", "ID8bit": p["ref"], "PartNumber": p["seq"],
               "AllParts": p["total"], "Text": bytes([5, 0, 3, p["ref"], p["total"], p["seq"]])}
    return {"Number": p["number"], "Text": p["text"], "UDH": udh, "Type": layout,
            "SMSC": {"Location": 0, "Number": "", "Validity": GAMMU_VALIDITY.get(p["vp"], "NA")},
            "Class": -1, "Folder": 0, "InboxFolder": 0, "Memory": "", "Location": 0, "Name": "",
            "Coding": "Unicode_No_Compression" if p["ucs2"] else "Default_No_Compression",
            "State": "UnSent", "DateTime": when, "SMSCDateTime": None, "DeliveryStatus": 0,
            "ReplyViaSameSMSC": 0, "MessageReference": p["mr"], "ReplaceMessage": 0,
            "RejectDuplicates": 1, "Length": len(p["text"])}


def decode_line(line_hex, tpdu_octets, kind, number, text, ucs2, ref, total, seq, mr, vp_minutes,
                scts="-", st=-1, dt="-", note=""):
    return "\t".join(str(x) for x in [
        line_hex.upper(), tpdu_octets, kind, utf8hex(number), utf16hex(text) or "-", int(ucs2), ref, total,
        seq, mr, vp_minutes, scts, st, dt, note])


def stamp_text(d):
    return d.strftime("%Y%m%d%H%M%S")


def semi_octets(digits):
    digits = digits + ("F" if len(digits) % 2 else "")
    return "".join(digits[i + 1] + digits[i] for i in range(0, len(digits), 2))


def address(number):
    intl = number.startswith("+")
    digits = number.lstrip("+")
    return "%02X%s%s" % (len(digits), "91" if intl else "81", semi_octets(digits))


def bcd_stamp(d, zone_quarters=0):
    s = "".join("%02d" % v for v in (d.year % 100, d.month, d.day, d.hour, d.minute, d.second))
    z = abs(zone_quarters)
    zone = "%02d" % z
    swapped = semi_octets(s) + zone[1] + ("%X" % (int(zone[0]) | (8 if zone_quarters < 0 else 0)))
    return swapped


def hand_built():
    """PDUs gammu cannot encode (status reports, absolute validity, records padded with FF), built
    field by field from TS 23.040 and decoded by gammu: both decoders must agree."""
    rows = []
    when = datetime.datetime(2024, 1, 13, 12, 34, 55)
    done = datetime.datetime(2024, 1, 13, 12, 35, 55)
    reports = [
        ("r0", 5, "+46708251358", 0x00, ""),
        ("r1", 6, "0701234567", 0x45, ""),
        ("r2", 7, "+491701234567", 0x00, "07" + "00" + "00" + "04D4F29C0E"),   # PI with PID, DCS, UD "Test"
        ("r3", 8, "123", 0x20, "00"),
    ]
    for rid, mr, number, st, tail in reports:
        tpdu = "06%02X" % mr + address(number) + bcd_stamp(when, 4) + bcd_stamp(done, -8) + "%02X" % st + tail
        rows.append((rid, tpdu))
    old = datetime.datetime(1999, 12, 31, 23, 59, 59)
    rows.append(("r4", "06%02X" % 9 + address("+4917") + bcd_stamp(old) + bcd_stamp(old) + "00"))
    # SMS-SUBMIT with an absolute validity period
    rows.append(("a0", "19" + "07" + address("+46708251358") + "0000" + bcd_stamp(when) + "02E834"))
    # Read from a store: padded with FF to the record's size, inside the reported length (a status
    # report, whose TP-PI is then FF) or beyond it (the length the modem reports is the TPDU's).
    pad = "FF" * 139
    rows.append(("p0", "06%02X" % 10 + address("+491710234567") + bcd_stamp(when, 4) + bcd_stamp(done, -8) + "00"
                 + pad))
    deliver = "04" + address("+46708251358") + "0000" + bcd_stamp(when) + "04D4F29C0E"
    rows.append(("p1", deliver + pad, len(deliver) // 2))
    out = []
    for row in rows:
        rid, tpdu = row[0], row[1]
        octets = row[2] if len(row) > 2 else len(tpdu) // 2
        data = binascii.unhexlify("00" + tpdu)
        d = gammu.DecodePDU(data, SMSC=True)
        kind = {"Status_Report": 2, "Deliver": 0}.get(d["Type"], 4)
        text = d["Text"] if kind != 2 or tpdu.endswith("0E") else ""
        if kind == 2:
            out.append(decode_line("00" + tpdu, octets, kind, d["Number"], text, False, 0, 0, 0,
                                   d["MessageReference"], -1, stamp_text(d["DateTime"]), d["DeliveryStatus"],
                                   stamp_text(d["SMSCDateTime"]), "agree:" + rid))
        elif kind == 0:
            out.append(decode_line("00" + tpdu, octets, kind, d["Number"], text, False, 0, 0, 0, 0, -1,
                                   stamp_text(d["DateTime"]), -1, "-", "agree:" + rid))
        else:
            out.append(decode_line("00" + tpdu, octets, kind, d["Number"], text, False, 0, 0, 0,
                                   d["MessageReference"], -1, "-", -1, "-", "agree:" + rid))
    return out


def write_corpus(directory):
    parts = message_parts()
    with open(os.path.join(directory, "encode.tsv"), "w") as f:
        for p in parts:
            vp = "-" if p["vp"] is None else "%d,%d,%d" % p["vp"]
            f.write("\t".join(str(x) for x in [p["id"], p["number"], vp, p["srr"], int(p["ucs2"]), p["ref"],
                                                p["total"], p["seq"], p["mr"], utf16hex(p["text"]) or "-"])
                    + "\n")
    when = datetime.datetime(2024, 1, 13, 12, 34, 55)
    lines = []
    for i, p in enumerate(parts):
        if p["vp"] not in GAMMU_VALIDITY:
            continue
        submit = binascii.hexlify(gammu.EncodePDU(gammu_sms(p))).decode()
        sc_octets = int(submit[:2], 16) + 1
        vp_minutes = relative_minutes(relative_octet(*p["vp"])) if p["vp"] else relative_minutes(0)
        lines.append(decode_line(submit, len(submit) // 2 - sc_octets, 4, p["number"], p["text"], p["ucs2"],
                                 p["ref"], p["total"], p["seq"], p["mr"], vp_minutes, note="gammu:" + p["id"]))
        if i % 4 == 0:
            stamp = when + datetime.timedelta(days=i * 37, seconds=i * 7)
            deliver = binascii.hexlify(gammu.EncodePDU(gammu_sms(p, "Deliver", stamp), Layout="Deliver")).decode()
            sc_octets = int(deliver[:2], 16) + 1
            lines.append(decode_line(deliver, len(deliver) // 2 - sc_octets, 0, p["number"], p["text"], p["ucs2"],
                                     p["ref"], p["total"], p["seq"], 0, -1, stamp_text(stamp),
                                     note="gammu-deliver:" + p["id"]))
    for sender in ("Bank", "Info 24"):
        p = {"number": sender, "text": "alphanumeric sender", "ucs2": False, "ref": 0, "total": 0, "seq": 0,
             "mr": 0, "vp": None}
        deliver = binascii.hexlify(gammu.EncodePDU(gammu_sms(p, "Deliver", when), Layout="Deliver")).decode()
        sc_octets = int(deliver[:2], 16) + 1
        lines.append(decode_line(deliver, len(deliver) // 2 - sc_octets, 0, sender, p["text"], False, 0, 0, 0, 0,
                                 -1, stamp_text(when), note="gammu-alnum:" + sender))
    lines += hand_built()
    with open(os.path.join(directory, "decode.tsv"), "w") as f:
        f.write("\n".join(lines) + "\n")
    return parts


# ---- Verify our encoder with gammu's decoder ------------------------------------------------------

def verify(directory):
    parts = {p["id"]: p for p in message_parts()}
    problems = 0
    checked = 0
    with open(os.path.join(directory, "ours.tsv")) as f:
        for row in f:
            pid, tpdu = row.rstrip("\n").split("\t")
            p = parts[pid]
            first = int(tpdu[:2], 16)
            try:
                d = gammu.DecodePDU(binascii.unhexlify("00" + tpdu), SMSC=True)
            except Exception as e:  # noqa: BLE001 - any decoder error is a finding
                print("%s: gammu cannot decode %s: %s" % (pid, tpdu, e))
                problems += 1
                continue
            want = {
                "number": p["number"],
                "text": p["text"],
                "coding": "Unicode_No_Compression" if p["ucs2"] else "Default_No_Compression",
                "mr": p["mr"],
                "rd": 1,
                "srr": p["srr"],
                "vp": relative_minutes(relative_octet(*p["vp"])) if p["vp"] else -1,
                "concat": (p["ref"], p["seq"], p["total"]) if p["total"] else None,
            }
            udh = d["UDH"]
            got = {
                "number": d["Number"],
                # gammu sizes a 7-bit text by its septet count, so escape pairs leave a NUL and
                # filler behind the text ("@" decodes as "@", never as NUL)
                "text": d["Text"].split("\x00")[0],
                "coding": d["Coding"],
                "mr": d["MessageReference"],
                "rd": (first >> 2) & 1,
                "srr": (first >> 5) & 1,
                "vp": gammu_validity_minutes(d["SMSC"]["Validity"]) if (first >> 3) & 3 == 2 else -1,
                "concat": (udh["ID8bit"], udh["PartNumber"], udh["AllParts"])
                if udh["Type"] == "ConcatenatedMessages" else None,
            }
            for key in want:
                if want[key] != got[key]:
                    print("%s: %s: ours %r, gammu reads %r (TPDU %s)" % (pid, key, want[key], got[key], tpdu))
                    problems += 1
            checked += 1
    if checked != len(parts):
        print("only %d of %d parts were encoded" % (checked, len(parts)))
        problems += 1
    print("checked %d TPDUs, %d differences" % (checked, problems))
    return 1 if problems else 0


# ---- Benchmark baseline -------------------------------------------------------------------------

def bench(directory, rounds):
    parts = write_corpus(directory)
    messages = [gammu_sms(p) for p in parts]
    encoded = [gammu.EncodePDU(m) for m in messages]
    start = time.perf_counter_ns()
    for _ in range(rounds):
        for m in messages:
            gammu.EncodePDU(m)
    encode_ns = (time.perf_counter_ns() - start) / (rounds * len(messages))
    start = time.perf_counter_ns()
    for _ in range(rounds):
        for pdu in encoded:
            gammu.DecodePDU(pdu, SMSC=True)
    decode_ns = (time.perf_counter_ns() - start) / (rounds * len(encoded))
    with open(os.path.join(directory, "bench.tsv"), "w") as f:
        for pdu in encoded:
            sc = pdu[0] + 1
            f.write("%d\t%s\n" % (len(pdu) - sc, pdu.hex().upper()))
    print("gammu_encode_ns %.1f" % encode_ns)
    print("gammu_decode_ns %.1f" % decode_ns)
    return 0


def main(argv):
    if len(argv) >= 3 and argv[1] == "corpus":
        write_corpus(argv[2])
        return 0
    if len(argv) >= 3 and argv[1] == "verify":
        return verify(argv[2])
    if len(argv) >= 3 and argv[1] == "bench":
        return bench(argv[2], int(argv[3]) if len(argv) > 3 else 20)
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
