W = "\u3000"
def row(role, name, col=14):
    return W * 3 + role + W * max(1, col - len(role)) + name
def centre(text, width=40):
    return W * max(0, (width - len(text)) // 2) + text
credits = [
    centre("星降る丘の約束"), "", "", centre("スタッフ"), "", "",
    row("企画・原案", "宵宮　すばる"), "",
    row("シナリオ", "月島　透"), row("", "柚木　ことり"), "",
    row("キャラクターデザイン", "白砂　なぎ"), "",
    row("原画", "白砂　なぎ"), row("", "雲居　あかり"), "",
    row("背景美術", "鈴鳴　ほたる"), row("", "野分　いつき"), "",
    row("彩色", "花守　ゆい"), row("", "霧島　りん"), row("", "朝凪　そよ"), "",
    row("演出", "風見　一葉"), "",
    row("音楽", "夜凪　蒼"), "",
    row("効果音", "夜凪　蒼"), row("", "汐見　かなた"), "",
    row("プログラム", "星川　こはく"), row("", "御影　しずく"), "",
    row("スクリプト", "柚木　ことり"), row("", "灯野　まどか"), "",
    row("動作確認", "星見工房　一同"), "", "",
    centre("キャスト"), "", "",
    row("ミナ", "鈴城　ねね"), "",
    row("ソラ", "天羽　ちひろ"), "", "",
    row("録音", "木霊スタジオ"), "",
    row("協力", "丘の上の天文同好会"), "", "",
    row("ディレクター", "風見　一葉"), "",
    row("プロデューサー", "宵宮　すばる"), "", "", "",
    centre("制作"), "", centre("星見工房"), "", "", "", "",
    centre("ご覧いただき、ありがとうございました"),
]
assert len(credits) <= 80, len(credits)
credits += [""] * (80 - len(credits))
lines = [""] * 33 + credits + [""] * 33
assert len(lines) == 146
out = []
out.append("// The credit lines of the staff roll: 33 empty lines, the credits in the system code page (roles")
out.append("// and the names of the team aligned by full-width spaces), 33 empty lines. Each line is given")
out.append("// with its text in a comment. scripts/staff_lines.py writes this file.")
out.append('#include "text/staff_roll.h"')
out.append("")
out.append("const char* const g_StaffLines[kStaffLineCount] = {")
run = 0
def flush():
    global run
    if run:
        out.append("    " + ", ".join(['""'] * run) + ",") if run <= 8 else None
        if run > 8:
            k = run
            while k > 0:
                n = min(k, 12)
                out.append("    " + ", ".join(['""'] * n) + ",")
                k -= n
        run = 0
for i, l in enumerate(lines):
    if l == "":
        run += 1
        continue
    flush()
    b = l.encode("cp932")
    esc = "".join("\\x%02X" % c for c in b)
    out.append("    // %d: %s" % (i, l.strip(W)))
    # split long escapes over lines
    parts = [esc[j:j + 88] for j in range(0, len(esc), 88)]
    out.append("    " + "\n    ".join('"%s"' % p for p in parts) + ",")
flush()
out.append("};")
open("src/text/staff_lines.cpp", "w").write("\n".join(out) + "\n")
