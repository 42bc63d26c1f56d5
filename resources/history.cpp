// The version history window's text and the About box's credit lines.
#include "resources/texts.h"

const char* const AboutCredits[2] = {
    "Wrenhollowgate 开发组",
    "使用 zlib, minizip, SDL2 与 Qt 6",
};

const char* const VersionHistoryText =
    "Wrenhollowgate 0.1\n"
    "\n"
    "窗口程序:\n"
    "- 菜单与快捷键的全部命令, ROM/BIOS 文件选择窗口, 拖放载入游戏\n"
    "- 状态窗口, 游戏信息窗口, 关于窗口, 更新历史窗口\n"
    "- 窗口程序基础: 与界面库无关的界面接口, Qt 6 界面, 资源数据,\n"
    "  命令分派, 图形缓冲后端, 启动与命令行, 帧速控制, 输入与控制器设置\n"
    "\n"
    "可靠性:\n"
    "- 存档文件保留一份备份, 写入失败时保留未保存标记;\n"
    "  上一个游戏的存档无法保存时不载入新的 ROM\n"
    "- 所有外部输入的模糊测试, 长时间运行测试 (带与不带进度重载)\n"
    "- DMA 欠下的周期与 BIOS 服务的周期数不再溢出\n"
    "- 进度文件在应用之前完整检查, 损坏的进度不会改变任何状态\n"
    "\n"
    "速度:\n"
    "- ARM 与 THUMB 解释器: 线程化分派, 缓存取指区域\n"
    "- 精灵, 文字背景, 位图模式与颜色转换的绘制加速\n"
    "- 总线, DMA, 定时器与混音的基准测试\n"
    "\n"
    "调试器:\n"
    "- THUMB 与 ARM 反汇编, 断点表, 单步与运行至断点\n"
    "- 无窗口运行器: 反汇编, 断点, 单步, 寄存器输出\n"
    "\n"
    "模拟核心:\n"
    "- ARM7TDMI 处理器: ARM 与 THUMB 解释器, 异常与模式切换\n"
    "- BIOS 服务的高级模拟: 算术, 复制, 仿射, 解压缩\n"
    "- 存储器映射与总线, I/O 寄存器, 中断, DMA, 定时器, 串口\n"
    "- 扫描线绘制: 文字, 仿射与位图背景, 精灵, 窗口, 半透明与马赛克\n"
    "- 声音: 方波, 波形与噪声声道, 采样 FIFO, 混音, WAV 录音与 MP3 转换\n"
    "- 卡带: ROM 载入 (普通, gz 与 zip), SRAM/Flash/EEPROM 存档,\n"
    "  进度存储, 录像录制与回放, 设置文件\n"
    "- 演示卡带: 淡入画面, 半透明弹球, 定时器驱动的旋律\n";
