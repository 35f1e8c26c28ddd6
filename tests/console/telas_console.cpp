// console_telas: pictures of the console on a base (the demo's), one company after another, for a
// person to look at: every order tab after "&Localizar", "Roteirizados" and "Carga Inicial" when
// the layout shows them. The window's caption is drawn above each picture (the offscreen and
// Xvfb screens have no title bar).
//
//   console_telas PASTA_DA_BASE PASTA_DAS_IMAGENS [LARGURA ALTURA]
#include "console/U_IntegracaoPedidosRoteirizacao.h"
#include "host/BaseHost.h"
#include "platform/interacao/InteracaoRoteirizada.h"
#include "platform/interacao/PastaExecucao.h"
#include "plugin/U_Datamodule_Library.h"
#include "plugin/U_Rotinas.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPainter>
#include <QTabWidget>
#include <QTextStream>
#include <QToolButton>

namespace {

// Stacks a 28-pixel blue band carrying the window title in bold white above a grab of the window,
// saves it in the format picked from the file suffix, and prints the path on stdout so a caller
// can collect the pictures.
void grava(QWidget& janela, const QString& arquivo) {
    // Lets pending layout and paint events run so the grab shows the tab and search results just
    // set, not the previous state.
    QApplication::processEvents();
    const QPixmap conteudo = janela.grab();
    const int alturaTitulo = 28;
    // The image is the grab plus the band's height; the title's rectangle is inset 8 pixels on
    // each side.
    QImage imagem(conteudo.width(), conteudo.height() + alturaTitulo, QImage::Format_RGB32);
    imagem.fill(QColor(0x3A, 0x6E, 0xA5));
    QPainter pintor(&imagem);
    pintor.setPen(Qt::white);
    QFont fonte = pintor.font();
    fonte.setBold(true);
    pintor.setFont(fonte);
    pintor.drawText(QRect(8, 0, imagem.width() - 16, alturaTitulo), Qt::AlignVCenter | Qt::AlignLeft, janela.windowTitle());
    pintor.drawPixmap(0, alturaTitulo, conteudo);
    // Painting must end before the image is saved.
    pintor.end();
    imagem.save(arquivo);
    QTextStream(stdout) << arquivo << '\n';
}

} // namespace

// Needs the base folder and the output folder; width and height default to 1366×768, and a
// non-numeric size turns into 0 through toInt; missing arguments exit with 2.
int main(int argc, char* argv[]) {
    garantePastaExecucao();
    QApplication aplicacao(argc, argv);
    const QStringList argumentos = QCoreApplication::arguments();
    if (argumentos.size() < 3) {
        QTextStream(stderr) << "Uso: console_telas PASTA_DA_BASE PASTA_DAS_IMAGENS [LARGURA ALTURA]\n";
        return 2;
    }
    const QDir destino(argumentos[2]);
    // mkpath also creates intermediate folders and succeeds when the folder already exists.
    QDir().mkpath(destino.absolutePath());
    const QSize tamanho(argumentos.value(3, QStringLiteral("1366")).toInt(), argumentos.value(4, QStringLiteral("768")).toInt());

    // The data module gets the base's connection and a recording interaction whose collected texts
    // are printed to stderr after each company.
    auto base = BaseHost::abre(EnderecoBase{argumentos[1], {}});
    TDataModule_Library modulo(nullptr);
    InteracaoRoteirizada interacao;
    modulo.Database1 = base->banco();
    modulo.interacao = &interacao;

    // A new console is built after each SetEmpresa, and the file prefix carries company and
    // layout, for example empresa2_layout1_pendentes.png.
    for (int empresa = 1; empresa <= 6; ++empresa) {
        SetEmpresa(modulo.Database1, empresa);
        TF_IntegracaoPedidosRoteirizacao console(nullptr, modulo);
        // A maximized state is cleared first so that resize applies the requested size.
        console.setWindowState(Qt::WindowNoState);
        console.resize(tamanho);
        console.show();
        QApplication::processEvents();
        const QString prefixo = QStringLiteral("empresa%1_layout%2_").arg(empresa).arg(console.layout());
        const struct {
            QWidget* aba;
            const char* nome;
        } abas[] = {{console.tabPedidoPendente, "pendentes"},
                    {console.tabPedidosInconsistente, "inconsistentes"},
                    {console.tabPedidoEnviado, "enviados"},
                    {console.tabPedidoRoteirizado, "roteirizados"}};
        // Tabs the layout hides are skipped; each visible one is selected and searched before
        // being captured.
        for (const auto& aba : abas) {
            if (!console.pgPedidos->isTabVisible(console.pgPedidos->indexOf(aba.aba)))
                continue;
            console.pgPedidos->setCurrentWidget(aba.aba);
            console.B_Localizar->click();
            grava(console, destino.filePath(prefixo + QString::fromLatin1(aba.nome) + QStringLiteral(".png")));
        }
        // Each visible sub-tab of Carga Inicial is captured, named after the sub-tab's objectName.
        if (console.pgPrincipal->isTabVisible(console.pgPrincipal->indexOf(console.tbCargaInicial))) {
            console.pgPrincipal->setCurrentWidget(console.tbCargaInicial);
            for (int i = 0; i < console.pgCargaInicial->count(); ++i) {
                if (!console.pgCargaInicial->isTabVisible(i))
                    continue;
                console.pgCargaInicial->setCurrentIndex(i);
                grava(console, destino.filePath(prefixo + QStringLiteral("carga_%1.png").arg(console.pgCargaInicial->widget(i)->objectName())));
            }
        }
        // Only company 3 gets the progress picture, started with 100, advanced with 40 and ended
        // with termina before the next company.
        if (empresa == 3) {
            // The progress panel as a long action shows it.
            console.pgPrincipal->setCurrentWidget(console.tabPedidos);
            console.inicia(100, QStringLiteral("Gerando Arquivo REMESSA_PEDIDO_15122026.txt..."));
            console.avanca(40, {});
            grava(console, destino.filePath(prefixo + QStringLiteral("progresso.png")));
            console.termina();
        }
        // The collected texts are printed and cleared so each company's output stays separate.
        for (const QString& texto : interacao.textos())
            QTextStream(stderr) << texto << '\n';
        interacao.limpa();
    }
    // The exit code is 0 regardless of what the interaction collected.
    return 0;
}
