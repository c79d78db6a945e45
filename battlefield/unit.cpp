/*
 * Keeps the fixed pool of everything on the road and the queue of heroes waiting to go out. A unit
 * comes to life in two stages: SpawnUnit claims a slot and fills in neutral values, and the set-up
 * for its kind later gives it numbers, picture and side. A hero gets name and sex in the first
 * stage, because the second reads the sex for looks and bonuses. The queue holds slot numbers, not
 * units. Used names, serials and the temperament cursor carry on from hero to hero until
 * ResetUnits starts them over.
 */
#include "battlefield/unit.h"

#include <cstdio>
#include <cstring>

#include "items/catalogue.h"
#include "platform/graphics.h"
#include "platform/random.h"
#include "platform/sjis.h"
#include "platform/state_hash.h"

Unit UnitPool[kUnitPoolSize];
// Kept packed from the front, with -1 in the places behind the last waiting hero. Zero cannot mean
// empty, since 0 is a real slot number.
int32_t WaitingQueue[kWaitingQueueSize];

int WaitingHeroCount() {
    // The bound is tested before the entry, so a full queue ends the count at 128 without reading
    // past the array.
    int n = 0;
    while (n < kWaitingQueueSize && WaitingQueue[n] != -1) ++n;
    return n;
}
// Indexed like GivenNames, so the two entries of the doubled name are marked separately and two
// heroes can bear it at once.
uint8_t NameUsed[kGivenNameCount];
UnitsRecord Units;

// Even places are men's names, odd places women's. "ツアー" stands twice.
// The table is laid out as it reads.
// clang-format off
const char* const GivenNames[kGivenNameCount] = {
    // 0-9
    "アーク"_sj, "アイン"_sj, "アーサー"_sj, "アイラ"_sj, "アース"_sj, "アイリス"_sj, "アイル"_sj, "アキ"_sj, "アイク"_sj, "アコル"_sj,
    // 10-19
    "アオ"_sj, "アコニン"_sj, "アシーム"_sj, "アゼル"_sj, "アシミー"_sj, "アニー"_sj, "アズリー"_sj, "アビィ"_sj, "アッシュ"_sj, "アフィル"_sj,
    // 20-29
    "アドル"_sj, "アミ"_sj, "アバー"_sj, "アミーナ"_sj, "アボード"_sj, "アヤ"_sj, "アムド"_sj, "アリア"_sj, "アラン"_sj, "アルル"_sj,
    // 30-39
    "アラッド"_sj, "アロナ"_sj, "アルフェ"_sj, "アン"_sj, "アレン"_sj, "イーナ"_sj, "イージー"_sj, "イーシュ"_sj, "イコ"_sj, "イヴィ"_sj,
    // 40-49
    "ウィリー"_sj, "イオ"_sj, "ウール"_sj, "イヨ"_sj, "ウェス"_sj, "イリーナ"_sj, "ウコルド"_sj, "インリー"_sj, "エアー"_sj, "ウインク"_sj,
    // 50-59
    "エイス"_sj, "ウテナ"_sj, "エール"_sj, "エイラ"_sj, "エーピュ"_sj, "エイン"_sj, "エオリー"_sj, "エイファ"_sj, "エギル"_sj, "エーク"_sj,
    // 60-69
    "エコー"_sj, "エシル"_sj, "エスエル"_sj, "エティ"_sj, "エッジ"_sj, "エトナ"_sj, "エド"_sj, "エナ"_sj, "エモート"_sj, "エニー"_sj,
    // 70-79
    "エラン"_sj, "エマ"_sj, "エリッド"_sj, "エミィ"_sj, "エルック"_sj, "エリア"_sj, "エンディ"_sj, "エリナ"_sj, "オヴァー"_sj, "エルル"_sj,
    // 80-89
    "オーシー"_sj, "エルフィ"_sj, "オービィ"_sj, "オクロー"_sj, "オーラン"_sj, "オネア"_sj, "オスタス"_sj, "オピータ"_sj, "オフィオ"_sj, "オベリア"_sj,
    // 90-99
    "オバリア"_sj, "オボロ"_sj, "オマリー"_sj, "オミオン"_sj, "オラード"_sj, "オリン"_sj, "オルバ"_sj, "オリョー"_sj, "カート"_sj, "オロウ"_sj,
    // 100-109
    "ガーター"_sj, "カーシュ"_sj, "ガーラン"_sj, "カーティ"_sj, "カイル"_sj, "ガーナ"_sj, "カイン"_sj, "カイナ"_sj, "ガエイン"_sj, "カウェル"_sj,
    // 110-119
    "カザン"_sj, "カコン"_sj, "カシェス"_sj, "カグヤ"_sj, "ガッタ"_sj, "カシーナ"_sj, "カッツ"_sj, "カシス"_sj, "ガッシュ"_sj, "カターナ"_sj,
    // 120-129
    "カデオン"_sj, "カタン"_sj, "ガトー"_sj, "カッピー"_sj, "カドロン"_sj, "カップ"_sj, "ガナン"_sj, "カデュ"_sj, "カニオ"_sj, "カナ"_sj,
    // 130-139
    "ガヌリス"_sj, "カニア"_sj, "ガネアラ"_sj, "カニコ"_sj, "カノルル"_sj, "カヌーア"_sj, "カバー"_sj, "カノン"_sj, "ガビア"_sj, "カピー"_sj,
    // 140-149
    "カブト"_sj, "カプティ"_sj, "カベリア"_sj, "カペリン"_sj, "カボーン"_sj, "カボチャ"_sj, "カマーン"_sj, "カポイ"_sj, "ガマディ"_sj, "ガマコ"_sj,
    // 150-159
    "ガミリオ"_sj, "カミィ"_sj, "ガモロ"_sj, "カミンダ"_sj, "カヤ"_sj, "カモミル"_sj, "ガワン"_sj, "カヨリ"_sj, "ガンドル"_sj, "カンミー"_sj,
    // 160-169
    "ガンディ"_sj, "キア"_sj, "ギア"_sj, "キース"_sj, "キーロン"_sj, "キウイ"_sj, "ギガ"_sj, "キエラ"_sj, "キガン"_sj, "キキ"_sj,
    // 170-179
    "ギクリ"_sj, "キコル"_sj, "ギザ"_sj, "キシュル"_sj, "ギナン"_sj, "キネア"_sj, "ギニー"_sj, "キノー"_sj, "キポン"_sj, "キミ"_sj,
    // 180-189
    "ギミア"_sj, "ギャミー"_sj, "ギョロリ"_sj, "キャロン"_sj, "ギラリ"_sj, "キリア"_sj, "ギル"_sj, "キリル"_sj, "ギンガ"_sj, "キロロ"_sj,
    // 190-199
    "グアロ"_sj, "キンディ"_sj, "グイリス"_sj, "クアナ"_sj, "クウガ"_sj, "クイン"_sj, "クーロン"_sj, "クーティ"_sj, "グエリー"_sj, "クオーツ"_sj,
    // 200-209
    "ケッシー"_sj, "ケアー"_sj, "ケニー"_sj, "ケイト"_sj, "ケビン"_sj, "ケリィ"_sj, "ケモン"_sj, "ケンミー"_sj, "コウ"_sj, "ケペ"_sj,
    // 210-219
    "コーディ"_sj, "コアン"_sj, "コシティ"_sj, "ココア"_sj, "コソコソ"_sj, "コニー"_sj, "コーネル"_sj, "コーヒー"_sj, "ゴモ"_sj, "コミーナ"_sj,
    // 220-229
    "コヨーテ"_sj, "コリシュ"_sj, "ゴルアー"_sj, "コンテル"_sj, "コンチャ"_sj, "サージ"_sj, "サイド"_sj, "サイアン"_sj, "サイク"_sj, "サイリス"_sj,
    // 230-239
    "ザイル"_sj, "サキーア"_sj, "サイアス"_sj, "サクラ"_sj, "ザーブ"_sj, "サーナ"_sj, "ザック"_sj, "サコン"_sj, "サテン"_sj, "ササミ"_sj,
    // 240-249
    "サダン"_sj, "サチ"_sj, "サナード"_sj, "サッピー"_sj, "サノック"_sj, "サディア"_sj, "ザナリー"_sj, "サナ"_sj, "ザニム"_sj, "サニア"_sj,
    // 250-259
    "ターボ"_sj, "ターニャ"_sj, "ダイン"_sj, "タオ"_sj, "ダース"_sj, "ダウー"_sj, "ダーダン"_sj, "ダーナ"_sj, "タウロ"_sj, "ダイヤ"_sj,
    // 260-269
    "ダイソン"_sj, "タジャ"_sj, "タコス"_sj, "タトゥー"_sj, "タゴサク"_sj, "ダニー"_sj, "タキロー"_sj, "タネコ"_sj, "ダコン"_sj, "ダノン"_sj,
    // 270-279
    "タスヒク"_sj, "タビィ"_sj, "タジュー"_sj, "タピン"_sj, "ターク"_sj, "タマ"_sj, "ダダン"_sj, "タミィ"_sj, "タツミ"_sj, "タムルル"_sj,
    // 280-289
    "タテオ"_sj, "ダモン"_sj, "タデン"_sj, "ダラリン"_sj, "ダハーフ"_sj, "タリア"_sj, "タホイ"_sj, "ダレン"_sj, "ダメッド"_sj, "チアー"_sj,
    // 290-299
    "ダヨリ"_sj, "チーズ"_sj, "タロー"_sj, "チェキナ"_sj, "ダンテ"_sj, "チクワ"_sj, "ダンベル"_sj, "チコリ"_sj, "チグロー"_sj, "チサ"_sj,
    // 300-309
    "チテン"_sj, "チゼ"_sj, "チノース"_sj, "チフラン"_sj, "チバン"_sj, "チベター"_sj, "ツアー"_sj, "ツイン"_sj, "ツイスト"_sj, "ツーリン"_sj,
    // 310-319
    "ツアー"_sj, "ツクシ"_sj, "ツクマ"_sj, "ツナミ"_sj, "ツザン"_sj, "ツピコ"_sj, "ツモラン"_sj, "ツマリ"_sj, "ツンドル"_sj, "ツミック"_sj,
    // 320-329
    "デアンタ"_sj, "ツヨミ"_sj, "デイリー"_sj, "ツレンダ"_sj, "デイブ"_sj, "テイン"_sj, "テイード"_sj, "ティア"_sj, "デウス"_sj, "ティルト"_sj,
    // 330-339
    "テオ"_sj, "ディザー"_sj, "デオンド"_sj, "テキリー"_sj, "テガム"_sj, "テクリス"_sj, "テゴレン"_sj, "テコン"_sj, "テゼ"_sj, "テジーナ"_sj,
    // 340-349
    "デニス"_sj, "テニー"_sj, "テパン"_sj, "デブリー"_sj, "デポール"_sj, "デミー"_sj, "デメキン"_sj, "テモン"_sj, "デムーア"_sj, "テラ"_sj,
    // 350-359
    "デュクシ"_sj, "デンミン"_sj, "テリー"_sj, "トア"_sj, "デロン"_sj, "トーチ"_sj, "デント"_sj, "トガリ"_sj, "トータル"_sj, "トココ"_sj,
    // 360-369
    "トーン"_sj, "トパーズ"_sj, "トナー"_sj, "トビア"_sj, "トニオ"_sj, "トポロン"_sj, "ドノバン"_sj, "トマト"_sj, "トム"_sj, "トミナ"_sj,
    // 370-379
    "ドモロー"_sj, "ドヨリ"_sj, "ドヤード"_sj, "トンビ"_sj, "ドンガー"_sj, "ナーシア"_sj, "ナイン"_sj, "ナード"_sj, "ナキオ"_sj, "ナオ"_sj,
    // 380-389
    "ナザン"_sj, "ナカミン"_sj, "ナスビー"_sj, "ナココ"_sj, "ナトン"_sj, "ナシア"_sj, "ナヌオ"_sj, "ナゼヨ"_sj, "ナマビー"_sj, "ナタリー"_sj,
    // 390-399
    "ナムタス"_sj, "ナッチョ"_sj, "ナモウ"_sj, "ナップル"_sj, "ナユタ"_sj, "ナナ"_sj, "ナラン"_sj, "ナニサ"_sj, "ナラバン"_sj, "ナノ"_sj,
    // 400-409
    "ナレッジ"_sj, "ナビ"_sj, "ナロウ"_sj, "ナペリー"_sj, "ナワジ"_sj, "ナポンヌ"_sj, "ナント"_sj, "ナマルン"_sj, "ナン"_sj, "ナミ"_sj,
    // 410-419
    "ハーマス"_sj, "ナヨミ"_sj, "ハイド"_sj, "ナリー"_sj, "ハイアー"_sj, "ナンプー"_sj, "バウアー"_sj, "ハート"_sj, "ハイン"_sj, "ハウリス"_sj,
};
// clang-format on

const char* const SpecialHeroName = "トルバン"_sj;

namespace {

// All monster pictures are in texture slot 8; a negative speed marks a
// monster that never walks (the village guards and the demon king).
constexpr MonsterRow MonsterTable[] = {
    // kind, name, exp, hp, attack, defence, weight, magic, speed, cellX, cellY, size
    {1, "ミドゼリー"_sj, 7, 20, 23, 1, 3, 2, 10, 0, 0, 16},
    {2, "ヒラヒラ"_sj, 10, 10, 12, 0, 1, 2, 25, 32, 0, 16},
    {3, "ツノムシ"_sj, 12, 25, 30, 5, 8, 2, 9, 64, 0, 16},
    {4, "ガブリンチョ"_sj, 18, 40, 40, 8, 5, 2, 15, 96, 0, 16},
    {5, "デカクワ"_sj, 20, 54, 43, 9, 2, 2, 12, 128, 0, 16},
    {6, "アカゼリー"_sj, 24, 60, 25, 10, 6, 6, 11, 192, 0, 16},
    {7, "ホネボン"_sj, 35, 50, 70, 12, 8, 1, 18, 160, 0, 16},
    {8, "ギャムリン"_sj, 32, 80, 65, 6, 5, 2, 16, 224, 0, 16},
    {9, "アモノーン"_sj, 35, 40, 2, 0, 3, 30, 10, 0, 16, 16},
    {11, "ギャードン"_sj, 51, 180, 150, 22, 30, 2, 20, 0, 32, 32},
    {13, "モンバーン"_sj, 30, 180, 35, 9, -1, 2, -1, 224, 16, 16},
    {14, "モンバンビー"_sj, 60, 400, 65, 15, -1, 6, -1, 64, 32, 32},
    {17, "ダイマーオ２"_sj, 0, 1500, 60, 25, -1, 50, -1, 192, 32, 32},
};

// New heroes take their temperaments in this order, round and round.
constexpr int32_t kPatternLength = 12;
// Each value is an index into kBaseStats. The same six repeat, so any six heroes set up in a row
// within one game cover all six temperaments.
constexpr int32_t PersonalityPattern[kPatternLength] = {2, 3, 1, 4, 0, 5, 2, 3, 1, 4, 0, 5};

// A hero's starting numbers by temperament, before the bonus of its sex.
struct BaseStats {
    int32_t attack, defence, speed, magic;
};
// From one pair to the next, attack, defence and magic rise by one while speed falls by two.
constexpr BaseStats kBaseStats[kPersonalityCount] = {
    {9, 4, 12, 2},  {9, 4, 12, 2},  // daredevil, fierce
    {10, 5, 10, 3}, {10, 5, 10, 3}, // hot-blooded, calm
    {11, 6, 8, 4},  {11, 6, 8, 4},  // careful, cowardly
};

constexpr int32_t kReuseDelay = 5;   // field steps before a freed slot is taken again
constexpr float kGuardDropHeight = 128;  // the guards sink onto their post from here

// The named hero's own look and the gear he arrives with.
constexpr int32_t kSpecialLook = 6;
constexpr int32_t kSpecialWeapon = 11;  // the dragon lance
constexpr int32_t kSpecialArmour = 5;   // the speed mantle
constexpr int32_t kSpecialHelmet = 8;   // the circlet

bool IsSpecialHero(const Unit& u) { return u.namedHero == 1.0f; }

void CopyName(Unit& u, const char* name) {
    // HashUnit takes in all 32 bytes, so the rest of the field must be zero and not hold parts of
    // an older name. A name too long for the field is cut at 31 bytes.
    std::memset(u.name, 0, sizeof u.name);
    std::snprintf(u.name, sizeof u.name, "%s", name);
}

// Reads namedHero, which must be set before the call. The named hero uses up a serial like the
// others, but draws no random number and marks no entry of NameUsed.
void NameNewHero(Unit& u) {
    u.serial = Units.heroSerial;
    Units.heroSerial += 1;
    if (IsSpecialHero(u)) {
        CopyName(u, SpecialHeroName);
        u.female = 0;
        return;
    }
    // The first free name from a random place on, wrapping round. Recruiting
    // stops long before all 420 are taken; should they ever be, the hero
    // shares the name it first drew rather than going nameless.
    int32_t pick = Rand() % kGivenNameCount;
    // If 419 is drawn and taken, the search goes on to 0, then 1. With every name taken, 420 steps
    // lead back to the first draw, which is how the shared name comes about.
    for (int tries = 0; tries < kGivenNameCount && NameUsed[pick]; ++tries) {
        pick = (pick + 1) % kGivenNameCount;
    }
    CopyName(u, GivenNames[pick]);
    NameUsed[pick] = 1;
    // Sex follows the name that was found, not the one drawn: a draw of 10 that moves on to 11
    // gives a woman.
    u.female = pick % 2 == 1 ? 1 : 0;
}

}  // namespace

// A search rather than an index, because the kind numbers have gaps: there is no 10 or 12, for
// example.
const MonsterRow* FindMonster(int32_t kind) {
    for (const MonsterRow& row : MonsterTable) {
        if (row.kind == kind) return &row;
    }
    return nullptr;
}

// Only the range is checked. A free slot also gives a pointer, to whatever its last unit left
// there, so inUse has to be tested separately.
Unit* UnitAt(int32_t slot) {
    if (slot < 0 || slot >= kUnitPoolSize) return nullptr;
    return &UnitPool[slot];
}

int32_t IndexFromParam(float value, int32_t count) {
    // Compared as a float first: a value far out of range has no integer.
    if (!(value >= 0.0f && value < static_cast<float>(count))) return -1;
    return static_cast<int32_t>(value);
}

int32_t SpawnUnit(float x, float y, int32_t kind, float kindValue, float shooterSlot, float namedHero) {
    int32_t slot = -1;
    for (int32_t s = 0; s < kUnitPoolSize; ++s) {
        // Both conditions matter: a freed slot stays closed until its delay has run down to 0, so
        // a slot number still held elsewhere, such as a shot's shooterSlot, does not at once point
        // to a stranger.
        if (!UnitPool[s].inUse && UnitPool[s].reuseDelay == 0) {
            slot = s;
            break;
        }
    }
    if (slot < 0) return -1;

    Unit& u = UnitPool[slot];
    // Blanks the whole record first, so fields not set below, such as the eff numbers and a hero's
    // own weight, start at 0 instead of keeping the last unit's values.
    u = Unit{};
    u.kind = kind;
    u.inUse = 1;
    u.ready = 0;
    u.timer = 0;
    u.state = Advancing;
    u.slot = slot;
    u.side = SideNone;
    u.kindValue = kindValue;
    u.shooterSlot = shooterSlot;
    u.namedHero = namedHero;
    u.hold = 0;
    u.x = x;
    u.y = y;
    u.originY = y;
    u.vx = 0;
    // -1 means nothing worn; 0 would be the first item of the category.
    u.weapon = u.look = u.armour = u.helmet = u.shield = -1;
    u.scaleX = u.scaleY = 2.0f;
    u.cellW = u.cellH = 16;
    u.rotation = 0;
    u.red = u.green = u.blue = u.alpha = 255;
    u.blend = 0;
    u.hpBarTimer = 0;
    u.filter = 0;
    u.visible = 1;
    u.animated = 1;
    // Must come after namedHero is set and the record is blanked, as naming reads the one and
    // writes name, serial and sex into the other.
    if (kind == KindHero) NameNewHero(u);
    return slot;
}

// The record keeps its contents apart from these two fields, and a hero's entry in NameUsed stays
// taken. Freeing a slot again starts its delay afresh.
void FreeUnit(int32_t slot) {
    Unit* u = UnitAt(slot);
    if (!u) return;
    u->inUse = 0;
    u->reuseDelay = kReuseDelay;
}

void ClearUnits() {
    // Unlike FreeUnit this starts no delay, so a slot whose delay is already 0 can be taken again
    // at once, while one still counting stays closed.
    for (Unit& u : UnitPool) u.inUse = 0;
}

// Goes by state in the pool, not by the queue, so it also reaches a waiting hero who found no
// place there. Afterwards no hero is left Waiting, which is why the queue can be emptied whole.
// Heroes retreating or resting are not touched.
void SortieAll() {
    for (Unit& u : UnitPool) {
        if (u.inUse && u.kind == KindHero && u.state == Waiting) {
            u.state = Advancing;
            u.timer = 0;
        }
    }
    QueueClear();
}

// Takes the first empty place, which keeps the queue in order of arrival. When all 128 places are
// taken the slot is dropped without notice.
void QueuePush(int32_t slot) {
    for (int32_t& place : WaitingQueue) {
        if (place == -1) {
            place = slot;
            return;
        }
    }
}

// Moves everyone up one place, so 7, 3, -1 becomes 3, -1, -1. The slot dropped from the front is
// not returned, so read WaitingQueue[0] beforehand. On an empty queue nothing changes.
void QueuePop() {
    for (int i = 0; i + 1 < kWaitingQueueSize; ++i) WaitingQueue[i] = WaitingQueue[i + 1];
    WaitingQueue[kWaitingQueueSize - 1] = -1;
}

void QueueClear() {
    for (int32_t& place : WaitingQueue) place = -1;
}

namespace {
// The queue is empty from the start, so nothing reads a queue of slot 0s
// before the first game is set up.
const bool queueEmptyAtStart = (QueueClear(), true);
}  // namespace

// Turns a freshly spawned hero into one who waits: until this runs his state is Advancing and he
// is in no queue. Running it twice on a unit would queue its slot twice.
void SetUpHero(Unit& u) {
    u.ready = 1;
    u.texture = UnitSheetSlot;
    // Men get looks 0 to 7 and women 8 to 15. The draw is made for the named hero too, before his
    // fixed look replaces it, so he uses up one random number here like the others.
    u.look = Rand() % 8 + 8 * u.female;
    if (IsSpecialHero(u)) u.look = kSpecialLook;
    u.weapon = u.armour = u.helmet = u.shield = -1;
    u.scaleX = u.scaleY = 2.0f;

    int32_t& cursor = Units.personalityCursor;
    // Brings a cursor outside the pattern back to its start before it is used as an index. The
    // named hero also moves it on by one.
    if (cursor < 0 || cursor >= kPatternLength) cursor = 0;
    u.personality = PersonalityPattern[cursor];
    cursor = (cursor + 1) % kPatternLength;

    // The sheet has eight looks to a row, 32 apart across and 16 down: look 11 lies at cellX 96,
    // cellY 16.
    u.cellX = (u.look % 8) * 32;
    u.cellY = (u.look / 8) * 16;
    u.cellW = u.cellH = 16;
    u.side = SideHeroes;
    u.state = Waiting;

    const BaseStats& base = kBaseStats[u.personality];
    u.attack = base.attack;
    u.defence = base.defence;
    u.speed = base.speed;
    u.magic = base.magic;
    // With temperament 2 a man ends at attack 11, defence 5, speed 11, magic 3, and a woman at 10,
    // 6, 10, 4.
    if (u.female) {
        u.defence += 1;
        u.magic += 1;
    } else {
        u.attack += 1;
        u.speed += 1;
    }
    u.maxHp = 50;
    u.hp = 50;
    u.level = 1;

    // Comes after the bonus by sex, so these values stand as written and get nothing added.
    if (IsSpecialHero(u)) {
        u.attack = 10;
        u.defence = 5;
        u.speed = 20;
        u.magic = 5;
        u.helmet = kSpecialHelmet;
        u.armour = kSpecialArmour;
        u.weapon = kSpecialWeapon;
    }
    // Gear and base values must be final by now, since the eff numbers are worked out from them.
    ComputeHeroStats(u.slot);
    QueuePush(u.slot);
}

// Starts from the base values each time and never changes them, so it can be repeated after any
// change of gear without adding an item twice.
void ComputeHeroStats(int32_t slot) {
    Unit* hero = UnitAt(slot);
    if (!hero) return;
    Unit& u = *hero;
    // What the four worn items add, each from its own category.
    const int32_t worn[4] = {u.weapon, u.armour, u.helmet, u.shield};
    const ItemCategory categories[4] = {Weapon, Armour, Helmet, Shield};
    int32_t attack = 0, defence = 0, weight = 0, magic = 0;
    for (int i = 0; i < 4; ++i) {
        // Skips an empty place (-1) and any index outside the category, so neither reaches the
        // item table.
        if (worn[i] < 0 || worn[i] >= kItemsPerCategory) continue;
        const ItemDef& item = ItemDefinition(MakeItemId(categories[i], worn[i]));
        attack += item.attack;
        defence += item.defence;
        weight += item.weight;
        magic += item.magic;
    }
    u.effAttack = u.attack + attack;
    u.effDefence = u.defence + defence;
    u.effWeight = u.weight + weight;
    u.effMagic = u.magic + magic;
    // Weight slows the hero one for one: speed 20 with an effWeight of 6 gives 14. There is no
    // lower limit here, so the result can be zero or negative.
    u.effSpeed = u.speed - u.effWeight;
}

void SetUpMonster(Unit& u) {
    const MonsterRow* row = FindMonster(u.kind);
    // An unknown kind leaves the unit as SpawnUnit made it, with ready still 0 and no side.
    if (!row) return;
    u.scaleX = u.scaleY = 2.0f;
    u.cellX = row->cellX;
    u.cellY = row->cellY;
    u.cellW = u.cellH = row->size;
    u.ready = 1;
    u.texture = MonsterSlot;
    u.side = SideMonsters;
    // Only the base numbers come from the table; the eff fields keep the 0 they got in SpawnUnit.
    u.attack = row->attack;
    u.defence = row->defence;
    u.weight = row->weight;
    u.magic = row->magic;
    u.speed = row->speed;
    u.maxHp = u.hp = row->hp;
    u.exp = row->exp;
    CopyName(u, row->name);
    // Only y is raised. originY keeps the height given at the spawn, which is 0 for guards from
    // PlaceGuard.
    if (u.kind == kGuardWestKind || u.kind == kGuardEastKind) u.y = kGuardDropHeight;
}

void ResetUnits(ResetScope scope) {
    if (scope == ResetScope::ProgramStart) {
        for (Unit& u : UnitPool) u = Unit{};
    }
    // Repeats nothing harmful after the blanking above; for the other scopes it is the only thing
    // done to the pool.
    ClearUnits();
    QueueClear();
    for (uint8_t& used : NameUsed) used = 0;
    Units = UnitsRecord{};
}

// Every field in the order of the record; the name as all its 32 bytes,
// which are zero past the terminator for every name the game writes.
void HashUnit(StateHash& h, const Unit& u) {
    // A field added to Unit has to be added here as well, or a difference in it will not show in
    // the hash. Changing the order changes the result.
    h.Ints({u.kind, u.inUse, u.ready, u.timer, u.state, u.slot, u.reuseDelay, u.side});
    h.Floats({u.kindValue, u.shooterSlot, u.spare, u.namedHero});
    h.Ints({u.hold, u.female, u.serial});
    h.Bytes(u.name, sizeof u.name);
    h.Floats({u.x, u.y, u.vx, u.prevX, u.originY});
    h.Ints({u.level, u.exp, u.personality, u.hp, u.maxHp, u.attack, u.defence, u.weight, u.magic, u.speed,
            u.effAttack, u.effDefence, u.effWeight, u.effMagic, u.effSpeed, u.weapon, u.look, u.armour, u.helmet,
            u.shield});
    h.Floats({u.scaleX, u.scaleY});
    h.Ints({u.texture, u.cellX, u.cellY, u.cellW, u.cellH});
    h.Float(u.rotation);
    h.Ints({u.red, u.green, u.blue, u.alpha, u.blend, u.hpBarTimer, u.filter, u.visible, u.animated});
}

void HashUnits(StateHash& hash) {
    // Free slots are hashed too, so what a freed unit left behind and its remaining delay count as
    // part of the state.
    for (const Unit& u : UnitPool) HashUnit(hash, u);
    for (int32_t slot : WaitingQueue) hash.Int(slot);
    hash.Bytes(NameUsed, sizeof NameUsed);
    hash.Ints({Units.personalityCursor, Units.heroSerial});
}
