// Menu resource 109: the main window's menu bar.
#include <array>

#include "resources/resources.h"

namespace {

constexpr MenuItem Separator{0, "", MenuSeparator, {}};

constexpr std::array<MenuItem, 10> SaveSlotItems{{
    {32887, "存档 &0", 0, {}},
    {32889, "存档 &1", 0, {}},
    {32888, "存档 &2", 0, {}},
    {32890, "存档 &3", 0, {}},
    {32891, "存档 &4", 0, {}},
    {32892, "存档 &5", 0, {}},
    {32893, "存档 &6", 0, {}},
    {32894, "存档 &7", 0, {}},
    {32895, "存档 &8", 0, {}},
    {32896, "存档 &9", 0, {}},
}};

constexpr std::array<MenuItem, 27> FileMenu{{
    {32911, "载入游戏(&O)...\tCtrl-O", 0, {}},
    {32912, "自动运行(&A)", 0, {}},
    Separator,
    {32773, "游戏信息(&I)...\tCtrl-I", MenuGrayed, {}},
    Separator,
    {32798, "运行/暂停(&P)\tF4", MenuGrayed, {}},
    {32799, "复位(&R)\tF3", MenuGrayed, {}},
    Separator,
    SaveSlotItems[0], SaveSlotItems[1], SaveSlotItems[2], SaveSlotItems[3], SaveSlotItems[4],
    SaveSlotItems[5], SaveSlotItems[6], SaveSlotItems[7], SaveSlotItems[8], SaveSlotItems[9],
    {32783, "载入进度(&U)\tF10", MenuGrayed, {}},
    {32784, "保存进度(&T)\tF11", MenuGrayed, {}},
    Separator,
    {32897, "录制录像(&E)", MenuGrayed, {}},
    {32898, "回放录像(&L)", MenuGrayed, {}},
    Separator,
    {105, "退出(&X)\tAlt-F4", 0, {}},
}};

constexpr std::array<MenuItem, 5> FlashItems{{
    {32903, "AT29LV512", 0, {}},
    {32904, "LE39FW512", 0, {}},
    {32905, "MN63F805MNP", 0, {}},
    {32906, "MX29L512", 0, {}},
    {32907, "无\t(未安装 FlashROM)", 0, {}},
}};

constexpr std::array<MenuItem, 6> WindowMenu{{
    {32774, "&1 倍大小 (100%)\tCtrl-1", 0, {}},
    {32775, "&2 倍大小 (200%)\tCtrl-2", 0, {}},
    {32776, "&3 倍大小 (300%)\tCtrl-3", 0, {}},
    {32777, "&4 倍大小 (400%)\tCtrl-4", 0, {}},
    Separator,
    {0, "选择 FLASHROM 类型", 0, FlashItems},
}};

constexpr std::array<MenuItem, 8> FrameSkipItems{{
    {32790, "平滑模拟(&O)", 0, {}},
    {32791, "跳 &1 帧", 0, {}},
    {32792, "跳 &2 帧", 0, {}},
    {32793, "跳 &3 帧", 0, {}},
    {32794, "跳 &4 帧", 0, {}},
    {32795, "跳 &5 帧", 0, {}},
    Separator,
    {32860, "自动跳帧(&A)", 0, {}},
}};

constexpr std::array<MenuItem, 3> ChannelItems{{
    {32863, "开启 DSound A (&A)", 0, {}},
    {32864, "开启 DSound B (&B)", 0, {}},
    {32865, "开启 GBC 声音 (&C)", 0, {}},
}};

constexpr std::array<MenuItem, 4> AutofireItems{{
    {32796, "按钮 &A", 0, {}},
    {32797, "按钮 &B", 0, {}},
    {32849, "按钮 &LS", 0, {}},
    {32850, "按钮 &RS", 0, {}},
}};

constexpr std::array<MenuItem, 24> OptionsMenu{{
    {0, "跳帧(&K)", 0, FrameSkipItems},
    {32821, "自动限速(&A)", 0, {}},
    {32879, "优化速度(&D)\t+", 0, {}},
    {32880, "优化精确度(&U)\t -", 0, {}},
    Separator,
    {32851, "显示帧数(&F)", 0, {}},
    {32874, "以百分比显示帧数(&P)", 0, {}},
    Separator,
    {32861, "开启声音(&S)\tCtrl-S", 0, {}},
    {0, "声道(&L)", 0, ChannelItems},
    {32885, "交换立体声声道(&R)", 0, {}},
    {32884, "录音 (WAV/MP3) (&W)\tCtrl-M", MenuGrayed, {}},
    Separator,
    {32899, "选择 BIOS 文件(&B)...", 0, {}},
    {32866, "启用 BIOS (&E)", 0, {}},
    {32868, "跳过 BIOS 引导(&O)", 0, {}},
    {32914, "跳过 Intro 画面(&H)", 0, {}},
    Separator,
    {32803, "控制器设置(&C)...", 0, {}},
    {0, "自动连射(&I)", 0, AutofireItems},
    Separator,
    {32877, "显示扫描线 (电视模式) (&T)\tCtrl-T", 0, {}},
    {32878, "拉伸至屏幕大小(&Z)\tCtrl-F", 0, {}},
    Separator,
}};

constexpr std::array<MenuItem, 9> MemorySpaceItems{{
    {32840, "系统 ROM (&S)", 0, {}},
    {32841, "扩展 RAM (&E)", 0, {}},
    {32842, "常规 RAM (&I)", 0, {}},
    {32843, "硬件寄存器 (&R)", 0, {}},
    {32844, "调色板 RAM (&P)", 0, {}},
    {32845, "视频 RAM (&V)", 0, {}},
    {32846, "OAM RAM (&O)", 0, {}},
    {32847, "ROM (&M)", 0, {}},
    {32848, "卡带 RAM (&C)", 0, {}},
}};

constexpr std::array<MenuItem, 7> LayerItems{{
    {32787, "OBJ 图层(&B)", MenuChecked, {}},
    Separator,
    {32786, "所有 BG 图层(&A)", MenuChecked, {}},
    {32854, "BG0 图层(&0)", MenuChecked, {}},
    {32855, "BG1 图层(&1)", MenuChecked, {}},
    {32856, "BG2 图层(&2)", MenuChecked, {}},
    {32857, "BG3 图层(&3)", MenuChecked, {}},
}};

constexpr std::array<MenuItem, 22> DebugMenu{{
    {32778, "状态窗口(&S)...", 0, {}},
    Separator,
    {32832, "显示调试器(&D)...", 0, {}},
    {32820, "显示寄存器(&R)...", 0, {}},
    {32806, "显示存储器(&M)...", 0, {}},
    {32873, "显示断点(&B)...", 0, {}},
    Separator,
    {32818, "输入存储器地址(&Y)...", 0, {}},
    {32859, "输入断点地址(&K)...", 0, {}},
    {0, "选择存储器空间(&T)", 0, MemorySpaceItems},
    Separator,
    {32804, "执行指令(&E)\tF6", 0, {}},
    {32805, "跳至下一条指令(&J)\tF5", 0, {}},
    {32813, "运行至下一条指令(&N)\tF7", 0, {}},
    {32819, "跳至存储器地址(&A)\tF8", 0, {}},
    {32833, "运行至断点(&I)\tF9", 0, {}},
    Separator,
    {32867, "CPU 记录(&G)", 0, {}},
    Separator,
    {32808, "显示 BG 调色板(&P)", 0, {}},
    {32837, "显示 OBJ 调色板(&O)", 0, {}},
    {0, "显示图层(&L)", 0, LayerItems},
}};

constexpr std::array<MenuItem, 4> HelpMenu{{
    {32779, "更新历史(&H)...", 0, {}},
    {32913, "命令行选项(&C)...", 0, {}},
    Separator,
    {104, "关于(&A)...", 0, {}},
}};

constexpr std::array<MenuItem, 5> MenuBar{{
    {0, "文件(&F)", 0, FileMenu},
    {0, "窗口(&W)", 0, WindowMenu},
    {0, "选项(&O)", 0, OptionsMenu},
    {0, "调试(&D)", 0, DebugMenu},
    {0, "帮助(&H)", 0, HelpMenu},
}};

const MenuItem* FindIn(std::span<const MenuItem> items, int id) {
    for (const MenuItem& item : items) {
        if (item.Id == id && id != 0) return &item;
        if (!item.Submenu.empty())
            if (const MenuItem* found = FindIn(item.Submenu, id)) return found;
    }
    return nullptr;
}

void VisitIn(std::span<const MenuItem> items, void (*visit)(const MenuItem&, void*), void* context) {
    for (const MenuItem& item : items) {
        if (item.Id != 0) visit(item, context);
        VisitIn(item.Submenu, visit, context);
    }
}

}  // namespace

const std::span<const MenuItem> MainMenu = MenuBar;

const MenuItem* FindMenuItem(int id) { return FindIn(MainMenu, id); }

void ForEachMenuCommand(void (*visit)(const MenuItem& item, void* context), void* context) {
    VisitIn(MainMenu, visit, context);
}
