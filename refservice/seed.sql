-- The reference service's seed: a fictional season of a Persian football desk.
-- Clubs, people, stadiums and results are invented. Loaded once into an empty store.
BEGIN;
CREATE TABLE news (
  id INTEGER PRIMARY KEY,
  published TEXT NOT NULL,
  title TEXT NOT NULL,
  summary TEXT NOT NULL,
  body TEXT NOT NULL,
  views INTEGER NOT NULL DEFAULT 0);
CREATE TABLE albums (id INTEGER PRIMARY KEY, title TEXT NOT NULL, sort INTEGER NOT NULL);
CREATE TABLE photos (
  album_id INTEGER NOT NULL REFERENCES albums(id),
  position INTEGER NOT NULL,
  title TEXT NOT NULL DEFAULT '-',
  orientation TEXT NOT NULL CHECK (orientation IN ('l', 'p')),
  scene INTEGER NOT NULL,
  -- how its pictures are served: 'ok'; 'no-thumb' or 'no-large' (that picture
  -- is not found); 'oversize' (the large picture is twice the usual size)
  picture TEXT NOT NULL DEFAULT 'ok'
    CHECK (picture IN ('ok', 'no-thumb', 'no-large', 'oversize')),
  PRIMARY KEY (album_id, position));
CREATE TABLE match_groups (
  id INTEGER PRIMARY KEY,
  title TEXT NOT NULL,
  competition INTEGER NOT NULL CHECK (competition BETWEEN 1 AND 4),
  icon_style INTEGER NOT NULL,
  sort INTEGER NOT NULL);
CREATE TABLE clubs (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  city TEXT NOT NULL,
  stadium TEXT NOT NULL,
  description TEXT NOT NULL,
  logo_number INTEGER,            -- a built-in logo of the client; NULL: a drawn picture
  primary_colour TEXT NOT NULL,
  secondary_colour TEXT NOT NULL,
  crest_shape INTEGER NOT NULL,
  listed INTEGER NOT NULL,         -- 0: national teams and foreign guests
  pool TEXT NOT NULL,              -- where the squad's names come from
  sort INTEGER NOT NULL);
CREATE TABLE name_pool (
  id INTEGER PRIMARY KEY,
  pool TEXT NOT NULL,
  part TEXT NOT NULL CHECK (part IN ('given', 'family')),
  name TEXT NOT NULL);
CREATE TABLE league_table (
  club_id INTEGER PRIMARY KEY REFERENCES clubs(id),
  won INTEGER NOT NULL, drawn INTEGER NOT NULL, lost INTEGER NOT NULL,
  goals_for INTEGER NOT NULL, goals_against INTEGER NOT NULL);
CREATE TABLE matches (
  id INTEGER PRIMARY KEY,
  group_id INTEGER NOT NULL REFERENCES match_groups(id),
  round TEXT NOT NULL,
  match_date TEXT NOT NULL,
  kickoff TEXT NOT NULL,
  host_id INTEGER NOT NULL REFERENCES clubs(id),
  guest_id INTEGER NOT NULL REFERENCES clubs(id),
  mode TEXT NOT NULL CHECK (mode IN ('scheduled', 'finished', 'live')),
  kickoff_offset_min REAL,         -- live matches: kick-off, in minutes on the service clock
  sort INTEGER NOT NULL);
CREATE TABLE match_events (
  id INTEGER PRIMARY KEY,
  match_id INTEGER NOT NULL REFERENCES matches(id),
  at_minute REAL NOT NULL,
  shown_time TEXT NOT NULL,
  kind INTEGER NOT NULL CHECK (kind BETWEEN 1 AND 9),
  side TEXT NOT NULL CHECK (side IN ('h', 'g', '')),
  name TEXT NOT NULL,
  description TEXT NOT NULL);

INSERT INTO news (id, published, title, summary, body, views) VALUES (530, '1403/08/24', 'جدال صدرنشین‌ها در هفته سیزدهم', 'هفته سیزدهم لیگ برتر با دیدار حساس دو تیم بالای جدول آغاز می‌شود.', 'هفته سیزدهم لیگ برتر امروز با هشت بازی پیگیری می‌شود. مهم‌ترین دیدار هفته، بازی آرمان البرز و ستاره خلیج در ورزشگاه سپیدار است.
در دیگر بازی‌های امروز، نیلوفر اصفهان میهمان شاهین زاگرس در خرم‌آباد است و پولاد کویر در یزد از سیمرغ سمنان پذیرایی می‌کند. نتایج این بازی‌ها را می‌توانید به صورت زنده در بخش نتایج دنبال کنید.
فیروزه نیشابور، صدرنشین لیگ، فردا به مصاف مهر تبریز می‌رود.', 4820);
INSERT INTO news (id, published, title, summary, body, views) VALUES (529, '1403/08/24', 'پیروزی پرگل فیروزه در نیشابور', 'فیروزه نیشابور در هفته دوازدهم با سه گل از سد کاروان زنجان گذشت و صدرنشینی‌اش را تثبیت کرد.', 'فیروزه نیشابور در یکی از بهترین نمایش‌های فصل، کاروان زنجان را با نتیجه 3 بر 1 شکست داد. گل نخست در دقیقه 14 با ضربه سر مدافع میانی تیم به ثمر رسید و میزبان تا پایان نیمه اول برتری خود را حفظ کرد.
کاروان در آغاز نیمه دوم با یک ضدحمله سریع بازی را به تساوی کشاند، اما دو گل در دقیقه‌های 67 و 81 کار را برای فیروزه تمام کرد. بهمن نیک‌زاد، سرمربی فیروزه، پس از بازی گفت: «تیم ما امروز نشان داد که برای قهرمانی آمده است.»
با این برد فیروزه با 23 امتیاز در صدر جدول باقی ماند و فاصله‌اش را با تیم دوم به دو امتیاز رساند.', 3273);
INSERT INTO news (id, published, title, summary, body, views) VALUES (528, '1403/08/23', 'قرعه جام حذفی؛ دیدار حساس ارغوان و پولاد', 'قرعه‌کشی مرحله یک‌هشتم نهایی جام حذفی برگزار شد و ارغوان شیراز میزبان پولاد کویر خواهد بود.', 'مراسم قرعه‌کشی مرحله یک‌هشتم نهایی جام حذفی عصر دیروز در سالن همایش‌های فدراسیون فوتبال برگزار شد. بر اساس این قرعه، ارغوان شیراز در ورزشگاه خانگی خود به مصاف پولاد کویر یزد می‌رود.
در دیگر دیدارهای حساس این مرحله، سیمرغ سمنان میزبان مهر تبریز است و نخل جنوب باید به مصاف آرمان البرز برود. بازی‌های این مرحله در هفته آینده و به صورت تک‌بازی حذفی برگزار می‌شود.
قهرمان جام حذفی سهمیه مستقیم حضور در لیگ قهرمانان آسیا را به دست می‌آورد.', 2901);
INSERT INTO news (id, published, title, summary, body, views) VALUES (527, '1403/08/23', 'اردوی تیم ملی از شنبه در کیش', 'تیم ملی برای آماده شدن در مقدماتی جام جهانی، اردوی یک‌هفته‌ای خود را از شنبه در جزیره کیش آغاز می‌کند.', 'کادر فنی تیم ملی فهرست 26 نفره بازیکنان دعوت‌شده به اردوی کیش را اعلام کرد. در این فهرست نام سه بازیکن جوان زیر 23 سال (U23) برای نخستین بار دیده می‌شود.
تیم ملی در این اردو دو بازی تدارکاتی پشت درهای بسته برگزار می‌کند و سپس برای دیدار با ازبکستان به تهران بازمی‌گردد. سرمربی تیم ملی گفته است که تمرکز اصلی اردو روی هماهنگی خط دفاعی خواهد بود.
بازیکنان لژیونر نیز از روز دوشنبه به اردو اضافه می‌شوند.', 2329);
INSERT INTO news (id, published, title, summary, body, views) VALUES (526, '1403/08/22', 'مصدومیت مهاجم آرمان جدی نیست', 'نتیجه آزمایش MRI مهاجم آرمان البرز نشان داد که مصدومیت او جدی نیست و به بازی هفته بعد می‌رسد.', 'مهاجم گلزن آرمان البرز که در دقیقه 70 بازی هفته گذشته به دلیل درد ران از زمین بیرون رفت، دیروز زیر نظر پزشک باشگاه آزمایش MRI داد. بر اساس نتیجه این آزمایش، او تنها دچار کشیدگی خفیف عضله شده است.
پزشک تیم اعلام کرد که این بازیکن از روز چهارشنبه تمرینات سبک خود را آغاز می‌کند و به احتمال زیاد در فهرست بازی هفته سیزدهم قرار می‌گیرد.', 1954);
INSERT INTO news (id, published, title, summary, body, views) VALUES (525, '1403/08/22', 'سیمرغ با دو گل دیرهنگام از شکست گریخت', 'سیمرغ سمنان که تا دقیقه 85 دو گل عقب بود، با دو گل در وقت‌های پایانی برابر رعد همدان به تساوی رسید.', 'بازی سیمرغ سمنان و رعد همدان یکی از هیجان‌انگیزترین دیدارهای هفته بود. رعد با گل‌های دقیقه 22 و 58 پیش افتاد و تا دقیقه 85 همه چیز به سود میهمان پیش می‌رفت.
اما بازیکن تعویضی سیمرغ در دقیقه 86 با یک ضربه از راه دور فاصله را کم کرد و در دقیقه 90+3 ضربه سر کاپیتان تیم، ورزشگاه سیمرغ را به انفجار رساند.
سرمربی رعد پس از بازی از تصمیم‌های داوری در دقیقه‌های پایانی انتقاد کرد و خواستار بازبینی فیلم مسابقه شد.', 1802);
INSERT INTO news (id, published, title, summary, body, views) VALUES (524, '1403/08/21', 'نیلوفر در آسیا به دنبال صدرنشینی', 'نیلوفر اصفهان در هفته چهارم لیگ قهرمانان آسیا میزبان ستارگان دوحه است و با برد به صدر گروه می‌رسد.', 'نیلوفر اصفهان که در سه بازی نخست خود در گروه C لیگ قهرمانان آسیا هفت امتیاز کسب کرده، امشب در ورزشگاه زاینده به مصاف ستارگان دوحه می‌رود.
کنفدراسیون فوتبال آسیا (AFC) داور این دیدار را از مالزی انتخاب کرده و سیستم کمک‌داور ویدئویی (VAR) نیز در این بازی به کار گرفته می‌شود.
سرمربی نیلوفر در نشست خبری پیش از بازی گفت: «بازی در خانه فرصتی است که نباید از دست بدهیم؛ هواداران ما بازیکن دوازدهم تیم هستند.»', 1528);
INSERT INTO news (id, published, title, summary, body, views) VALUES (523, '1403/08/21', 'تمدید قرارداد کاپیتان آبشار تا 1406', 'کاپیتان باتجربه آبشار بروجرد قرارداد خود را برای سه فصل دیگر تمدید کرد.', 'باشگاه آبشار بروجرد با انتشار اطلاعیه‌ای از تمدید قرارداد کاپیتان تیم تا پایان فصل 1406 خبر داد. این بازیکن 31 ساله دوازدهمین فصل حضور خود را در آبشار سپری می‌کند.
مدیرعامل باشگاه گفت که حفظ ستون‌های تیم، بخشی از برنامه بلندمدت آبشار برای رسیدن به سهمیه آسیایی است.', 1374);
INSERT INTO news (id, published, title, summary, body, views) VALUES (522, '1403/08/20', 'ورزشگاه بیستون نو میزبان بازی ملی', 'فدراسیون فوتبال اعلام کرد که دیدار دوستانه تیم ملی در ماه آینده در ورزشگاه بیستون نو کرمانشاه برگزار می‌شود.', 'با تأیید فدراسیون فوتبال، ورزشگاه 25 هزار نفری بیستون نو کرمانشاه میزبان دیدار دوستانه تیم ملی در ماه آینده خواهد بود. این نخستین بار است که تیم ملی در این ورزشگاه بازی می‌کند.
مسئولان استان اعلام کرده‌اند که بلیت‌فروشی این بازی به صورت اینترنتی و از دو هفته پیش از مسابقه آغاز می‌شود.
بازسازی جایگاه خبرنگاران و نصب نمایشگر بزرگ ورزشگاه تا پیش از این دیدار به پایان می‌رسد.', 1224);
INSERT INTO news (id, published, title, summary, body, views) VALUES (521, '1403/08/20', 'ستاره خلیج بالاخره برد', 'ستاره خلیج پس از پنج هفته ناکامی، با یک گل برابر آبشار بروجرد به پیروزی رسید.', 'ستاره خلیج که پنج هفته پیاپی طعم پیروزی را نچشیده بود، در ورزشگاه ساحل با تک گل دقیقه 63 آبشار بروجرد را شکست داد.
گل پیروزی‌بخش را هافبک جوان تیم با یک ضربه ایستگاهی دیدنی به ثمر رساند. دروازه‌بان ستاره خلیج نیز با دو مهار تماشایی در دقیقه‌های پایانی، نقش مهمی در این برد داشت.
ستاره خلیج با این پیروزی از قعر جدول فاصله گرفت.', 1078);
INSERT INTO news (id, published, title, summary, body, views) VALUES (520, '1403/08/19', 'جریمه انضباطی برای دو باشگاه', 'کمیته انضباطی فدراسیون دو باشگاه لیگ برتری را به دلیل رفتار هواداران جریمه کرد.', 'کمیته انضباطی فدراسیون فوتبال در جلسه هفتگی خود، باشگاه‌های مهر تبریز و نخل جنوب را به دلیل پرتاب اشیا و استفاده از مواد آتش‌زا در سکوها، هر کدام 500 میلیون ریال جریمه کرد.
در این جلسه همچنین محرومیت دو بازیکن که در هفته گذشته کارت قرمز گرفته بودند، به یک جلسه تعلیق قطعی شد.
رأی کمیته قابل تجدیدنظر است و باشگاه‌ها تا یک هفته فرصت اعتراض دارند.', 4450);
INSERT INTO news (id, published, title, summary, body, views) VALUES (519, '1403/08/19', 'دربی جنوب با تساوی پایان یافت', 'دیدار پرتماشاگر نخل جنوب و ستاره خلیج بدون گل به پایان رسید.', 'دربی جنوب در ورزشگاه نخلستان با حضور بیش از 30 هزار تماشاگر برگزار شد، اما هیچ‌کدام از دو تیم نتوانستند دروازه حریف را باز کنند.
نخل جنوب در نیمه اول برتری محسوسی داشت و دو بار توپش به تیر دروازه خورد. در نیمه دوم ستاره خلیج بازی را متعادل کرد و در دقیقه 78 گل این تیم پس از بازبینی ویدئویی (VAR) به دلیل آفساید مردود شد.
دو تیم پس از این تساوی جایگاه خود را در جدول حفظ کردند.', 2903);
INSERT INTO news (id, published, title, summary, body, views) VALUES (518, '1403/08/18', 'حضور 200 استعدادیاب در جشنواره نوجوانان', 'جشنواره استعدادیابی نوجوانان زیر 15 سال با حضور 200 مربی و استعدادیاب در همدان برگزار می‌شود.', 'فدراسیون فوتبال با همکاری هیئت فوتبال همدان، جشنواره ملی استعدادیابی نوجوانان زیر 15 سال را از هفته آینده برگزار می‌کند. در این جشنواره 32 تیم از سراسر کشور حضور دارند.
به گفته مسئول کمیته فنی، بازیکنان برتر جشنواره به اردوی تیم ملی نوجوانان دعوت خواهند شد.
همه بازی‌ها در ورزشگاه الوند نو و زمین‌های تمرینی اطراف آن برگزار می‌شود.', 2531);
INSERT INTO news (id, published, title, summary, body, views) VALUES (517, '1403/08/18', 'پولاد کویر و رکورد کلین‌شیت', 'دروازه‌بان پولاد کویر با هفتمین کلین‌شیت فصل، رکورددار لیگ شد.', 'دروازه‌بان 27 ساله پولاد کویر در بازی هفته دوازدهم برابر دریاکنار گیلان هم دروازه‌اش را بسته نگه داشت تا با هفت کلین‌شیت، بهترین آمار میان دروازه‌بانان لیگ را داشته باشد.
او پس از بازی گفت: «این رکورد حاصل کار همه بازیکنان خط دفاعی است؛ من فقط آخرین نفر هستم.»', 1959);
INSERT INTO news (id, published, title, summary, body, views) VALUES (516, '1403/08/17', 'آغاز بلیت‌فروشی اینترنتی بازی‌های لیگ', 'از هفته سیزدهم، بلیت همه بازی‌های لیگ برتر فقط به صورت اینترنتی فروخته می‌شود.', 'سازمان لیگ اعلام کرد که از هفته سیزدهم فروش حضوری بلیت در ورزشگاه‌ها متوقف می‌شود و تماشاگران باید بلیت خود را از سامانه رسمی فروش تهیه کنند.
هر کاربر با کد ملی خود حداکثر می‌تواند چهار بلیت برای هر بازی خریداری کند. بلیت‌ها دارای کد QR هستند که در ورودی ورزشگاه بررسی می‌شود.
سازمان لیگ هدف این طرح را کاهش صف‌های طولانی و جلوگیری از فروش بلیت در بازار آزاد اعلام کرده است.', 1584);
INSERT INTO news (id, published, title, summary, body, views) VALUES (515, '1403/08/17', 'شاهین زاگرس؛ شگفتی نیم‌فصل', 'تیم تازه‌وارد شاهین زاگرس با تنها یک شکست در 12 هفته، توجه همه را به خود جلب کرده است.', 'شاهین زاگرس که برای نخستین بار در لیگ برتر بازی می‌کند، با هفت تساوی و چهار پیروزی، در رده‌های میانی جدول جای گرفته و تنها یک بار شکست خورده است.
سرمربی این تیم راز موفقیت شاهین را «همدلی و انضباط تاکتیکی» می‌داند. بیشتر بازیکنان تیم بومی لرستان هستند و میانگین سنی تیم کمتر از 25 سال است.
ورزشگاه کوهسار در همه بازی‌های خانگی امسال پر بوده است.', 1432);
INSERT INTO news (id, published, title, summary, body, views) VALUES (514, '1403/08/16', 'ارغوان با سرمربی تازه به میدان می‌رود', 'هیئت‌مدیره ارغوان شیراز سرمربی جدید تیم را معرفی کرد.', 'باشگاه ارغوان شیراز پس از جدایی توافقی با سرمربی پیشین، مربی 48 ساله‌ای را که سابقه قهرمانی در لیگ دسته اول دارد به عنوان سرمربی جدید معرفی کرد.
سرمربی تازه در نخستین نشست خبری خود گفت که به دنبال بازگرداندن هویت هجومی ارغوان است و در نقل‌وانتقالات نیم‌فصل دو بازیکن جدید جذب خواهد کرد.
نخستین بازی او روی نیمکت ارغوان، دیدار جام حذفی برابر پولاد کویر خواهد بود.', 1158);
INSERT INTO news (id, published, title, summary, body, views) VALUES (513, '1403/08/16', 'کیان کرمانشاه به رده سوم صعود کرد', 'کیان کرمانشاه با برد 2 بر 0 برابر مهر تبریز، به رده سوم جدول رسید.', 'کیان کرمانشاه در ورزشگاه بیستون نو با دو گل در دقیقه‌های 31 و 74 مهر تبریز را شکست داد. این ششمین بازی پیاپی کیان بدون شکست بود.
مهر تبریز در نیمه دوم با تعویض‌های هجومی تلاش کرد به بازی برگردد، اما خط دفاعی منظم میزبان اجازه گلزنی به حریف نداد.
کیان در هفته آینده باید به مصاف ارغوان در شیراز برود.', 1004);
INSERT INTO news (id, published, title, summary, body, views) VALUES (512, '1403/08/15', 'پخش زنده همه بازی‌های هفته سیزدهم', 'همه دیدارهای هفته سیزدهم لیگ برتر به صورت زنده از تلویزیون و سرویس‌های اینترنتی پخش می‌شود.', 'سازمان لیگ اعلام کرد که هر هشت بازی هفته سیزدهم به صورت زنده پخش خواهد شد. برای نخستین بار، دو بازی به صورت هم‌زمان با کیفیت 4K نیز در دسترس خواهند بود.
برنامه پخش بازی‌ها به گونه‌ای تنظیم شده است که هیچ دو بازی حساسی هم‌زمان برگزار نشوند.', 854);
INSERT INTO news (id, published, title, summary, body, views) VALUES (511, '1403/08/15', 'دریاکنار در جست‌وجوی مهاجم', 'باشگاه دریاکنار گیلان برای جذب یک مهاجم در نقل‌وانتقالات نیم‌فصل وارد مذاکره شده است.', 'دریاکنار گیلان که با 10 گل زده یکی از کم‌گل‌ترین تیم‌های لیگ است، مذاکره با دو مهاجم داخلی و یک بازیکن خارجی را آغاز کرده است.
مدیر فنی باشگاه گفت که تصمیم نهایی پس از نظر سرمربی و بررسی پرونده پزشکی بازیکنان گرفته خواهد شد. پنجره نقل‌وانتقالات نیم‌فصل از اول دی ماه باز می‌شود.
هواداران دریاکنار در شبکه‌های اجتماعی خواستار جذب یک مهاجم گلزن شده‌اند.', 708);
INSERT INTO news (id, published, title, summary, body, views) VALUES (510, '1403/08/14', 'دیدار ایران و ازبکستان؛ بلیت‌ها تمام شد', 'همه بلیت‌های دیدار تیم ملی ایران و ازبکستان در کمتر از سه ساعت به فروش رفت.', 'فروش اینترنتی بلیت دیدار ایران و ازبکستان در چارچوب مقدماتی جام جهانی 2026 صبح امروز آغاز شد و در کمتر از سه ساعت، همه 78 هزار بلیت به فروش رسید.
این بازی در ورزشگاه ملی برگزار می‌شود و به گفته مسئولان، درهای ورزشگاه چهار ساعت پیش از آغاز بازی باز خواهند شد.
فدراسیون جهانی فوتبال (FIFA) داوران این دیدار را از استرالیا انتخاب کرده است.', 4080);
INSERT INTO news (id, published, title, summary, body, views) VALUES (509, '1403/08/14', 'آهن‌دژ و بازگشت پرقدرت در اراک', 'آهن‌دژ اراک با سه گل در نیمه دوم، شکست نیمه اول برابر سیمرغ را به پیروزی تبدیل کرد.', 'آهن‌دژ اراک که نیمه اول را با یک گل عقب به پایان برده بود، در نیمه دوم نمایشی کاملاً متفاوت داشت و با سه گل، سیمرغ سمنان را 3 بر 1 شکست داد.
تعویض‌های به‌موقع سرمربی آهن‌دژ در دقیقه 55 نقش کلیدی در این بازگشت داشت؛ دو بازیکن تعویضی هر کدام یک گل به ثمر رساندند.
آهن‌دژ با این برد به جمع شش تیم بالای جدول نزدیک‌تر شد.', 2533);
INSERT INTO news (id, published, title, summary, body, views) VALUES (508, '1403/08/13', 'رعد همدان و چالش بازی‌های خارج از خانه', 'رعد همدان هنوز در بازی‌های خارج از خانه این فصل به پیروزی نرسیده است.', 'رعد همدان که در شش بازی خانگی خود سه پیروزی کسب کرده، در شش بازی خارج از خانه تنها دو امتیاز گرفته است. این آمار نگرانی هواداران را برانگیخته است.
سرمربی رعد معتقد است که مشکل اصلی تیم در بازی‌های خارج از خانه، کم‌تجربگی بازیکنان جوان و فشار تماشاگران حریف است.
رعد در هفته سیزدهم باید به مصاف کاروان در زنجان برود.', 2161);
INSERT INTO news (id, published, title, summary, body, views) VALUES (507, '1403/08/13', 'افتتاح زمین چمن مصنوعی در زنجان', 'نخستین زمین چمن مصنوعی استاندارد استان زنجان با حضور مسئولان فوتبال افتتاح شد.', 'زمین چمن مصنوعی استاندارد مجموعه ورزشی کاروان زنجان با ظرفیت 3 هزار تماشاگر افتتاح شد. این زمین بر اساس استانداردهای فیفا (FIFA Quality Pro) ساخته شده است.
به گفته مسئولان، تیم‌های پایه باشگاه کاروان و تیم‌های محلی از این زمین برای تمرین و مسابقه استفاده خواهند کرد.', 1589);
INSERT INTO news (id, published, title, summary, body, views) VALUES (506, '1403/08/12', 'ستاره‌های فیروزه در تیم منتخب هفته', 'سه بازیکن فیروزه نیشابور در تیم منتخب هفته دوازدهم لیگ برتر حضور دارند.', 'کمیته فنی سازمان لیگ تیم منتخب هفته دوازدهم را اعلام کرد. فیروزه نیشابور با سه بازیکن، بیشترین سهم را در این ترکیب دارد.
کیان کرمانشاه و آهن‌دژ اراک هر کدام با دو بازیکن در رده‌های بعدی قرار دارند. بهترین بازیکن هفته نیز هافبک کیان کرمانشاه معرفی شد که یک گل زد و یک پاس گل داد.
ترکیب منتخب در سیستم 4-4-2 اعلام شده است.', 1214);
INSERT INTO news (id, published, title, summary, body, views) VALUES (505, '1403/08/12', 'مهر تبریز و بحران نتیجه', 'مهر تبریز با سه شکست پیاپی به رده‌های پایین جدول نزدیک شده است.', 'مهر تبریز که فصل را با امید قهرمانی آغاز کرده بود، با سه شکست پیاپی اکنون در رده یازدهم جدول قرار دارد. هواداران در بازی اخیر با شعار خواستار تغییرات در تیم شدند.
مدیرعامل باشگاه در گفت‌وگو با خبرنگاران اعلام کرد که از سرمربی حمایت می‌کند و تصمیمی برای تغییر کادر فنی ندارد.
مهر در هفته سیزدهم میزبان فیروزه، تیم صدرنشین، خواهد بود.', 1062);
INSERT INTO news (id, published, title, summary, body, views) VALUES (504, '1403/08/11', 'رکورد تماشاگر در لیگ برتر شکست', 'بیش از 180 هزار تماشاگر بازی‌های هفته دوازدهم را از نزدیک تماشا کردند.', 'بر اساس آمار سازمان لیگ، مجموع تماشاگران هفته دوازدهم لیگ برتر به 184 هزار نفر رسید که بالاترین رقم در پنج فصل اخیر است.
دربی جنوب با 31 هزار تماشاگر و دیدار مهر تبریز با 29 هزار تماشاگر، پرتماشاگرترین بازی‌های هفته بودند.
سازمان لیگ امیدوار است با آغاز فروش اینترنتی بلیت، این روند ادامه پیدا کند.', 788);
INSERT INTO news (id, published, title, summary, body, views) VALUES (503, '1403/08/11', 'تیم ملی امید در تورنمنت چهارجانبه', 'تیم ملی امید در تورنمنت چهارجانبه دوشنبه (تاجیکستان) شرکت می‌کند.', 'تیم ملی امید برای آماده شدن در رقابت‌های قهرمانی زیر 23 سال آسیا (AFC U23 Asian Cup)، در تورنمنت چهارجانبه دوشنبه با تیم‌های تاجیکستان، قرقیزستان و ترکمنستان بازی می‌کند.
سرمربی تیم امید 23 بازیکن را به این اردو دعوت کرده است که پنج نفر از آن‌ها در لیگ برتر بازیکن ثابت تیم‌هایشان هستند.
نخستین بازی تیم امید یکشنبه آینده برابر میزبان برگزار می‌شود.', 634);
INSERT INTO news (id, published, title, summary, body, views) VALUES (502, '1403/08/10', 'ستارگان دوحه بدون مهاجم اصلی به اصفهان می‌آید', 'مهاجم اصلی ستارگان دوحه به دلیل مصدومیت، دیدار با نیلوفر اصفهان را از دست داد.', 'باشگاه ستارگان دوحه اعلام کرد که مهاجم اصلی این تیم به دلیل آسیب‌دیدگی زانو، بازی هفته چهارم لیگ قهرمانان آسیا برابر نیلوفر را از دست می‌دهد.
این بازیکن با چهار گل، بهترین گلزن گروه C است و غیبت او ضربه بزرگی برای تیم قطری به شمار می‌رود.
ستارگان دوحه با شش امتیاز در رده دوم گروه قرار دارد.', 484);
INSERT INTO news (id, published, title, summary, body, views) VALUES (501, '1403/08/10', 'داوری ویدئویی در همه بازی‌های نیم‌فصل دوم', 'سازمان لیگ اعلام کرد که از نیم‌فصل دوم، سیستم VAR در همه ورزشگاه‌ها به کار گرفته می‌شود.', 'پس از آزمایش موفق سیستم کمک‌داور ویدئویی (VAR) در بازی‌های حساس نیم‌فصل اول، سازمان لیگ تصمیم گرفت این سیستم را در همه بازی‌های نیم‌فصل دوم به کار گیرد.
برای این منظور، 24 داور در دوره آموزشی ویژه‌ای شرکت کرده‌اند و اتاق‌های بازبینی در همه 16 ورزشگاه لیگ برتر نصب شده است.
رئیس کمیته داوران گفت: «هدف ما کاهش اشتباه‌های تأثیرگذار داوری به کمتر از یک درصد است.»', 338);
INSERT INTO albums (id, title, sort) VALUES (31, 'تمرین آرمان البرز پیش از بازی بزرگ', 0);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (31, 1, 'گرم کردن بازیکنان زیر نظر مربی بدنساز', 'l', 1);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (31, 2, '-', 'p', 0);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (31, 3, 'تمرین ضربات ایستگاهی', 'l', 1);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (31, 4, '-', 'l', 0);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (31, 5, '-', 'p', 1);
INSERT INTO albums (id, title, sort) VALUES (32, 'هواداران در ورزشگاه ساحل', 3);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (32, 1, 'سکوی شرقی یک ساعت پیش از بازی', 'p', 4);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (32, 2, '-', 'l', 2);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (32, 3, '-', 'l', 4);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (32, 4, 'پرچم بزرگ هواداران (60 متر)', 'p', 2);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (32, 5, '-', 'l', 4);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (32, 6, '-', 'l', 2);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (32, 7, 'شادی پس از گل دوم', 'p', 4);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (32, 8, '-', 'l', 2);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (32, 9, '-', 'l', 4);
INSERT INTO albums (id, title, sort) VALUES (33, 'جشن قهرمانی جام حذفی', 4);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (33, 1, 'لحظه بالا بردن جام', 'l', 2);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (33, 2, 'کاپیتان در کنار جام قهرمانی', 'l', 1);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (33, 3, '-', 'p', 3);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (33, 4, '-', 'l', 2);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (33, 5, '-', 'l', 1);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (33, 6, 'آتش‌بازی پس از سوت پایان', 'p', 3);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (33, 7, '-', 'l', 2);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (33, 8, '-', 'l', 1);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (33, 9, '-', 'p', 3);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (33, 10, '-', 'l', 2);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (33, 11, 'عکس یادگاری بازیکنان', 'l', 1);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (33, 12, '-', 'p', 3);
INSERT INTO albums (id, title, sort) VALUES (34, 'اردوی تیم ملی در کیش', 5);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (34, 1, 'نخستین جلسه تمرین در کیش', 'l', 0);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (34, 2, '-', 'p', 5);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (34, 3, '-', 'l', 1);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (34, 4, '-', 'l', 0);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (34, 5, 'دروازه‌بانان در تمرین اختصاصی', 'p', 5);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (34, 6, '-', 'l', 1);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (34, 7, '-', 'l', 0);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (34, 8, '-', 'p', 5);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (34, 9, 'بازی درون‌تیمی', 'l', 1);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (34, 10, '-', 'l', 0);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (34, 11, '-', 'p', 5);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (34, 12, '-', 'l', 1);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (34, 13, '-', 'l', 0);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (34, 14, 'نشست فنی کادر مربیگری', 'p', 5);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (34, 15, '-', 'l', 1);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (34, 16, '-', 'l', 0);
INSERT INTO albums (id, title, sort) VALUES (35, 'شب‌های لیگ برتر', 6);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (35, 1, '-', 'p', 0);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (35, 2, 'نورافکن‌های ورزشگاه دژ', 'l', 2);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (35, 3, '-', 'l', 4);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (35, 4, '-', 'p', 0);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (35, 5, '-', 'l', 2);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (35, 6, 'دیدار شبانه در اراک', 'l', 4);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (35, 7, '-', 'p', 0);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (35, 8, '-', 'l', 2);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (35, 9, '-', 'l', 4);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (35, 10, 'شادی گلزن در دقیقه 90', 'p', 0);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (35, 11, '-', 'l', 2);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (35, 12, '-', 'l', 4);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (35, 13, '-', 'p', 0);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (35, 14, '-', 'l', 2);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (35, 15, 'سکوهای پر در شب دربی', 'l', 4);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (35, 16, '-', 'p', 0);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (35, 17, '-', 'l', 2);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (35, 18, '-', 'l', 4);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (35, 19, 'پایان بازی زیر نور', 'p', 0);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (35, 20, '-', 'l', 2);
INSERT INTO albums (id, title, sort) VALUES (36, 'بهترین گل‌های نیم‌فصل', 7);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (36, 1, 'گل قیچی برگردان هفته سوم', 'l', 1);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (36, 2, '-', 'l', 0);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (36, 3, '-', 'p', 4);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (36, 4, 'ضربه ایستگاهی از 30 متری', 'l', 5);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (36, 5, '-', 'l', 1);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (36, 6, '-', 'p', 0);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (36, 7, '-', 'l', 4);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (36, 8, 'گل تیمی با 14 پاس', 'l', 5);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (36, 9, '-', 'p', 1);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (36, 10, '-', 'l', 0);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (36, 11, '-', 'l', 4);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (36, 12, 'ضربه سر در دقیقه 90+2', 'p', 5);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (36, 13, '-', 'l', 1);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (36, 14, '-', 'l', 0);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (36, 15, '-', 'p', 4);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (36, 16, '-', 'l', 5);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (36, 17, 'شوت از میانه زمین', 'l', 1);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (36, 18, '-', 'p', 0);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (36, 19, '-', 'l', 4);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (36, 20, '-', 'l', 5);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (36, 21, 'گل اول فصل (هفته 1)', 'p', 1);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (36, 22, '-', 'l', 0);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (36, 23, '-', 'l', 4);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (36, 24, '-', 'p', 5);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (36, 25, 'گل برتر نیم‌فصل به انتخاب هواداران', 'l', 1);
INSERT INTO albums (id, title, sort) VALUES (37, 'پوستر رسمی فصل جدید', 2);
INSERT INTO photos (album_id, position, title, orientation, scene) VALUES (37, 1, 'پوستر فصل با حضور کاپیتان‌های لیگ', 'p', 3);
INSERT INTO albums (id, title, sort) VALUES (38, 'ورزشگاه تازه ساز زاینده', 1);
INSERT INTO photos (album_id, position, title, orientation, scene, picture) VALUES (38, 1, 'نمای بیرونی ورزشگاه در غروب', 'l', 2, 'ok');
INSERT INTO photos (album_id, position, title, orientation, scene, picture) VALUES (38, 2, '-', 'p', 4, 'ok');
INSERT INTO photos (album_id, position, title, orientation, scene, picture) VALUES (38, 3, 'سکوهای تازه رنگ شده', 'l', 1, 'oversize');
INSERT INTO photos (album_id, position, title, orientation, scene, picture) VALUES (38, 4, '-', 'l', 0, 'no-thumb');
INSERT INTO photos (album_id, position, title, orientation, scene, picture) VALUES (38, 5, 'رختکن میزبان', 'p', 5, 'ok');
INSERT INTO photos (album_id, position, title, orientation, scene, picture) VALUES (38, 6, 'تابلوی امتیازات', 'l', 2, 'no-large');
INSERT INTO photos (album_id, position, title, orientation, scene, picture) VALUES (38, 7, '-', 'p', 3, 'oversize');
INSERT INTO photos (album_id, position, title, orientation, scene, picture) VALUES (38, 8, '-', 'l', 4, 'ok');
INSERT INTO photos (album_id, position, title, orientation, scene, picture) VALUES (38, 9, 'چمن هیبریدی ورزشگاه', 'l', 1, 'ok');
INSERT INTO photos (album_id, position, title, orientation, scene, picture) VALUES (38, 10, '-', 'p', 0, 'ok');
INSERT INTO match_groups (id, title, competition, icon_style, sort) VALUES (1, 'لیگ برتر ایران', 1, 0, 0);
INSERT INTO match_groups (id, title, competition, icon_style, sort) VALUES (2, 'جام حذفی', 2, 1, 1);
INSERT INTO match_groups (id, title, competition, icon_style, sort) VALUES (3, 'لیگ قهرمانان آسیا', 3, 2, 2);
INSERT INTO match_groups (id, title, competition, icon_style, sort) VALUES (4, 'تیم ملی', 4, 3, 3);
INSERT INTO clubs (id, name, city, stadium, description, logo_number, primary_colour, secondary_colour, crest_shape, listed, pool, sort) VALUES (11, 'آرمان البرز', 'کرج', 'ورزشگاه سپیدار', 'آرمان البرز در سال 1352 به همت گروهی از کارگران کارخانه‌های کرج پایه‌گذاری شد و از نیمه دهه هفتاد در لیگ برتر حضوری پیوسته دارد. هواداران این تیم را «آبی‌های دامنه» می‌نامند.
خانه آرمان ورزشگاه 28 هزار نفری سپیدار است که چمن آن در تابستان 1401 به‌طور کامل بازسازی شد. افتخار بزرگ باشگاه قهرمانی جام حذفی در فصل 1396 است.
تیم فصل جاری را کاوه رهنورد هدایت می‌کند؛ مربی جوانی که با سیستم 4-3-3 و پرس از جلو، آرمان را به یکی از پرگل‌ترین تیم‌های نیم‌فصل اول تبدیل کرده است.', 1, '#1f4e9c', '#f2f2f2', 0, 1, 'fa', 0);
INSERT INTO clubs (id, name, city, stadium, description, logo_number, primary_colour, secondary_colour, crest_shape, listed, pool, sort) VALUES (12, 'ستاره خلیج', 'بندرعباس', 'ورزشگاه ساحل', 'ستاره خلیج قدیمی‌ترین باشگاه جنوب کشور است و ریشه آن به تیم محلی ملوانان بندر در سال 1338 برمی‌گردد. رنگ زرد و آبی پیراهن، یادگار پرچم قایق‌های صیادی شهر است.
بازی در ورزشگاه ساحل با رطوبت بالای هوا همیشه برای میهمانان دشوار بوده است؛ ستاره خلیج در سه فصل اخیر تنها دو بار در خانه شکست خورده است.
این باشگاه به داشتن آکادمی پرثمر شهرت دارد و در ده سال گذشته بیش از 20 بازیکن به تیم‌های ملی پایه فرستاده است.', 2, '#e0a100', '#0b5f7a', 1, 1, 'fa', 1);
INSERT INTO clubs (id, name, city, stadium, description, logo_number, primary_colour, secondary_colour, crest_shape, listed, pool, sort) VALUES (13, 'نیلوفر اصفهان', 'اصفهان', 'ورزشگاه زاینده', 'نیلوفر اصفهان با دو قهرمانی لیگ برتر (1389 و 1394) پرافتخارترین باشگاه مرکز ایران است. نماد باشگاه گل نیلوفری است که روی سردر ورزشگاه زاینده نقش بسته است.
ورزشگاه زاینده با ظرفیت 42 هزار نفر یکی از مدرن‌ترین ورزشگاه‌های کشور است و مجوز میزبانی مسابقات کنفدراسیون فوتبال آسیا (AFC) را دارد.
نیلوفر امسال برای سومین فصل پیاپی در لیگ قهرمانان آسیا بازی می‌کند و هدف اعلام‌شده مدیران، رسیدن به جمع هشت تیم برتر قاره است.', 3, '#7a2e8e', '#f5d76e', 2, 1, 'fa', 2);
INSERT INTO clubs (id, name, city, stadium, description, logo_number, primary_colour, secondary_colour, crest_shape, listed, pool, sort) VALUES (14, 'شاهین زاگرس', 'خرم‌آباد', 'ورزشگاه کوهسار', 'شاهین زاگرس تیمی جوان است که تنها در سال 1398 تأسیس شد و با دو صعود پیاپی، خود را به لیگ برتر رساند. بیشتر بازیکنان آن بومی استان لرستان هستند.
ورزشگاه کوهسار در دامنه کوه ساخته شده و وزش باد عصرگاهی آن در چند بازی سرنوشت‌ساز به سود میزبان تمام شده است.
شاهین با کمترین بودجه لیگ، در نیم‌فصل اول تنها یک شکست داشت و کارشناسان آن را شگفتی فصل می‌دانند.', NULL, '#2e7d32', '#ffffff', 0, 1, 'fa', 3);
INSERT INTO clubs (id, name, city, stadium, description, logo_number, primary_colour, secondary_colour, crest_shape, listed, pool, sort) VALUES (15, 'پولاد کویر', 'یزد', 'ورزشگاه ریگزار', 'پولاد کویر باشگاه فرهنگی‌ورزشی صنایع فولاد یزد است که در سال 1371 راه‌اندازی شد. هواداران این تیم به «نارنجی‌پوشان کویر» مشهورند.
تیم پولاد به دفاع منظم و ضدحملات سریع شناخته می‌شود و در فصل گذشته با 11 کلین‌شیت، بهترین خط دفاع لیگ را داشت.
ورزشگاه ریگزار 18 هزار صندلی دارد و چمن هیبریدی آن نخستین نمونه در مناطق کویری کشور است.', 4, '#5d6d7e', '#e67e22', 1, 1, 'fa', 4);
INSERT INTO clubs (id, name, city, stadium, description, logo_number, primary_colour, secondary_colour, crest_shape, listed, pool, sort) VALUES (16, 'سیمرغ سمنان', 'سمنان', 'ورزشگاه سیمرغ', 'سیمرغ سمنان در سال 1365 از ادغام دو تیم محلی شکل گرفت و نام خود را از پرنده افسانه‌ای شاهنامه گرفته است.
سیمرغ بارها میان لیگ برتر و دسته اول رفت و آمد داشته، اما از فصل 1399 جایگاه خود را در لیگ برتر تثبیت کرده است.
تمرکز باشگاه بر پرورش بازیکنان جوان است و میانگین سنی تیم امسال به 23 سال می‌رسد.', 5, '#b71c1c', '#212121', 2, 1, 'fa', 5);
INSERT INTO clubs (id, name, city, stadium, description, logo_number, primary_colour, secondary_colour, crest_shape, listed, pool, sort) VALUES (17, 'دریاکنار گیلان', 'رشت', 'ورزشگاه باران', 'دریاکنار گیلان محبوب‌ترین تیم شمال کشور است که در سال 1349 به دست جمعی از ماهیگیران و کارمندان بندر انزلی بنیان گذاشته شد.
بازی زیر باران در ورزشگاه باران بخشی از هویت این تیم است؛ هواداران با پرچم‌های سبزآبی و طبل‌های سنتی، جو ویژه‌ای در سکوها می‌سازند.
بهترین عنوان تاریخ باشگاه نایب‌قهرمانی لیگ برتر در فصل 1387 است.', 6, '#00838f', '#ffffff', 0, 1, 'fa', 6);
INSERT INTO clubs (id, name, city, stadium, description, logo_number, primary_colour, secondary_colour, crest_shape, listed, pool, sort) VALUES (18, 'آهن‌دژ اراک', 'اراک', 'ورزشگاه دژ', 'آهن‌دژ اراک در سال 1361 به عنوان تیم کارگران ماشین‌سازی شهر شکل گرفت و به فوتبال فیزیکی و پرتلاش شهرت دارد.
ورزشگاه دژ با 22 هزار صندلی، پس از نصب نورافکن‌های تازه در سال 1400 میزبان بیشتر بازی‌های شبانه لیگ شده است.
آهن‌دژ در فصل جاری با جذب سه بازیکن از لیگ امارات، برای کسب سهمیه آسیایی برنامه‌ریزی کرده است.', NULL, '#37474f', '#fdd835', 1, 1, 'fa', 7);
INSERT INTO clubs (id, name, city, stadium, description, logo_number, primary_colour, secondary_colour, crest_shape, listed, pool, sort) VALUES (19, 'کاروان زنجان', 'زنجان', 'ورزشگاه کاروان', 'کاروان زنجان در سال 1374 تأسیس شد و نام خود را از کاروانسراهای تاریخی مسیر جاده ابریشم گرفته است.
این تیم نخستین بار در فصل 1392 به لیگ برتر صعود کرد و از آن زمان تنها یک فصل را در دسته پایین‌تر گذرانده است.
کاروان به داشتن یکی از پرشورترین هواداران لیگ مشهور است و میانگین تماشاگران آن در فصل گذشته از 15 هزار نفر گذشت.', 7, '#c62828', '#ffffff', 2, 1, 'fa', 8);
INSERT INTO clubs (id, name, city, stadium, description, logo_number, primary_colour, secondary_colour, crest_shape, listed, pool, sort) VALUES (20, 'رعد همدان', 'همدان', 'ورزشگاه الوند نو', 'رعد همدان در سال 1368 پایه‌گذاری شد و نامش را از غرش رعد در کوهستان الوند گرفته است.
این باشگاه در سال 1397 قهرمان لیگ دسته اول شد و از آن پس در لیگ برتر حضور دارد.
ورزشگاه الوند نو با گنجایش 20 هزار نفر در شمال شهر همدان قرار دارد و به داشتن یکی از بهترین چمن‌های کشور معروف است.', 8, '#283593', '#ffeb3b', 0, 1, 'fa', 9);
INSERT INTO clubs (id, name, city, stadium, description, logo_number, primary_colour, secondary_colour, crest_shape, listed, pool, sort) VALUES (21, 'آبشار بروجرد', 'بروجرد', 'ورزشگاه آبشار', 'آبشار بروجرد کوچک‌ترین شهر میزبان لیگ برتر را نمایندگی می‌کند و در سال 1380 تأسیس شده است.
آبشار با سبک بازی مالکانه و پاس‌های کوتاه، در میان تیم‌های لیگ بیشترین درصد مالکیت توپ (58 درصد) را دارد.
بازیکنان تیم بیشتر از آکادمی باشگاه برخاسته‌اند و کاپیتان تیم، دوازدهمین فصل خود را با پیراهن آبی‌روشن سپری می‌کند.', 10, '#0277bd', '#b3e5fc', 1, 1, 'fa', 10);
INSERT INTO clubs (id, name, city, stadium, description, logo_number, primary_colour, secondary_colour, crest_shape, listed, pool, sort) VALUES (22, 'نخل جنوب', 'اهواز', 'ورزشگاه نخلستان', 'نخل جنوب در سال 1355 در اهواز بنیان گذاشته شد و یکی از تیم‌های سنتی فوتبال خوزستان به شمار می‌رود.
گرمای بالای هوا در ماه‌های نخست فصل، بازی در ورزشگاه نخلستان را به آزمونی سخت برای میهمانان تبدیل می‌کند.
نخل جنوب در فصل 1391 قهرمان جام حذفی شد و در لیگ قهرمانان آسیا تا مرحله یک‌هشتم نهایی پیش رفت.', NULL, '#1b5e20', '#ffc107', 2, 1, 'fa', 11);
INSERT INTO clubs (id, name, city, stadium, description, logo_number, primary_colour, secondary_colour, crest_shape, listed, pool, sort) VALUES (23, 'کیان کرمانشاه', 'کرمانشاه', 'ورزشگاه بیستون نو', 'کیان کرمانشاه در سال 1376 تأسیس شد و نخستین باشگاه غرب کشور است که آکادمی فوتبال بانوان راه‌اندازی کرد.
ورزشگاه بیستون نو در سال 1399 افتتاح شد و با 25 هزار صندلی، جدیدترین ورزشگاه لیگ برتر است.
کیان امسال با تنها یک شکست در 12 هفته نخست، یکی از مدعیان جدی کسب سهمیه آسیایی است.', 11, '#4e342e', '#ff7043', 0, 1, 'fa', 12);
INSERT INTO clubs (id, name, city, stadium, description, logo_number, primary_colour, secondary_colour, crest_shape, listed, pool, sort) VALUES (24, 'ارغوان شیراز', 'شیراز', 'ورزشگاه ارغوان', 'ارغوان شیراز در سال 1359 شکل گرفت و نام خود را از درختان ارغوانی که بهار شیراز را رنگین می‌کنند گرفته است.
این تیم به بازی هجومی و هواداران وفادار شهرت دارد و شعار معروف سکوهایش «شیراز، شهر ارغوان» است.
ارغوان در فصل 1395 نایب‌قهرمان جام حذفی شد و امسال نیز در این رقابت‌ها تا مرحله یک‌هشتم نهایی پیش آمده است.', 12, '#ad1457', '#f8bbd0', 1, 1, 'fa', 13);
INSERT INTO clubs (id, name, city, stadium, description, logo_number, primary_colour, secondary_colour, crest_shape, listed, pool, sort) VALUES (25, 'فیروزه نیشابور', 'نیشابور', 'ورزشگاه فیروزه', 'فیروزه نیشابور که نامش را از معادن فیروزه شهر گرفته، در سال 1384 تأسیس شد و امروز صدرنشین لیگ برتر است.
این تیم با سرمربی باتجربه خود، بهمن نیک‌زاد، در نیم‌فصل اول بیشترین گل زده لیگ را به ثمر رساند.
ورزشگاه فیروزه 16 هزار صندلی دارد و در هفته‌های اخیر تمام بلیت‌های آن پیش از روز بازی فروخته شده است.', 13, '#00897b', '#e0f2f1', 2, 1, 'fa', 14);
INSERT INTO clubs (id, name, city, stadium, description, logo_number, primary_colour, secondary_colour, crest_shape, listed, pool, sort) VALUES (26, 'مهر تبریز', 'تبریز', 'ورزشگاه مهر', 'مهر تبریز در سال 1347 تأسیس شد و یکی از قدیمی‌ترین باشگاه‌های شمال‌غرب کشور است.
هواداران مهر به نظم و شعارهای هماهنگ در سکوها شهرت دارند و ورزشگاه 35 هزار نفری مهر در بیشتر بازی‌های خانگی پر می‌شود.
مهر تبریز یک بار قهرمان لیگ برتر (1382) و دو بار قهرمان جام حذفی شده است.', NULL, '#e65100', '#263238', 0, 1, 'fa', 15);
INSERT INTO clubs (id, name, city, stadium, description, logo_number, primary_colour, secondary_colour, crest_shape, listed, pool, sort) VALUES (41, 'ایران', 'تهران', 'ورزشگاه ملی', 'تیم ملی فوتبال ایران.', 14, '#ffffff', '#c62828', 1, 0, 'fa', 16);
INSERT INTO clubs (id, name, city, stadium, description, logo_number, primary_colour, secondary_colour, crest_shape, listed, pool, sort) VALUES (42, 'ازبکستان', 'تاشکند', 'ورزشگاه مرکزی تاشکند', 'تیم ملی فوتبال ازبکستان.', 15, '#1565c0', '#ffffff', 1, 0, 'uz', 17);
INSERT INTO clubs (id, name, city, stadium, description, logo_number, primary_colour, secondary_colour, crest_shape, listed, pool, sort) VALUES (43, 'اردن', 'امان', 'ورزشگاه بین‌المللی امان', 'تیم ملی فوتبال اردن.', NULL, '#ffffff', '#c62828', 0, 0, 'ar', 18);
INSERT INTO clubs (id, name, city, stadium, description, logo_number, primary_colour, secondary_colour, crest_shape, listed, pool, sort) VALUES (44, 'عمان', 'مسقط', 'ورزشگاه سلطنتی مسقط', 'تیم ملی فوتبال عمان.', 16, '#c62828', '#2e7d32', 1, 0, 'ar', 19);
INSERT INTO clubs (id, name, city, stadium, description, logo_number, primary_colour, secondary_colour, crest_shape, listed, pool, sort) VALUES (45, 'ستارگان دوحه', 'دوحه', 'ورزشگاه ستارگان', 'باشگاه ستارگان دوحه.', 17, '#6a1b9a', '#ffffff', 2, 0, 'ar', 20);
INSERT INTO clubs (id, name, city, stadium, description, logo_number, primary_colour, secondary_colour, crest_shape, listed, pool, sort) VALUES (46, 'نسور ریاض', 'ریاض', 'ورزشگاه نسور', 'باشگاه نسور ریاض.', 18, '#0d47a1', '#ffd54f', 0, 0, 'ar', 21);
INSERT INTO clubs (id, name, city, stadium, description, logo_number, primary_colour, secondary_colour, crest_shape, listed, pool, sort) VALUES (47, 'پامیر دوشنبه', 'دوشنبه', 'ورزشگاه پامیر', 'باشگاه پامیر دوشنبه.', NULL, '#2e7d32', '#ffeb3b', 1, 0, 'uz', 22);
INSERT INTO clubs (id, name, city, stadium, description, logo_number, primary_colour, secondary_colour, crest_shape, listed, pool, sort) VALUES (48, 'اتحاد مسقط', 'مسقط', 'ورزشگاه اتحاد', 'باشگاه اتحاد مسقط.', 20, '#bf360c', '#ffffff', 2, 0, 'ar', 23);
INSERT INTO name_pool (id, pool, part, name) VALUES (1, 'fa', 'given', 'علی');
INSERT INTO name_pool (id, pool, part, name) VALUES (2, 'fa', 'given', 'محمد');
INSERT INTO name_pool (id, pool, part, name) VALUES (3, 'fa', 'given', 'رضا');
INSERT INTO name_pool (id, pool, part, name) VALUES (4, 'fa', 'given', 'حسین');
INSERT INTO name_pool (id, pool, part, name) VALUES (5, 'fa', 'given', 'مهدی');
INSERT INTO name_pool (id, pool, part, name) VALUES (6, 'fa', 'given', 'امیر');
INSERT INTO name_pool (id, pool, part, name) VALUES (7, 'fa', 'given', 'سعید');
INSERT INTO name_pool (id, pool, part, name) VALUES (8, 'fa', 'given', 'حامد');
INSERT INTO name_pool (id, pool, part, name) VALUES (9, 'fa', 'given', 'میلاد');
INSERT INTO name_pool (id, pool, part, name) VALUES (10, 'fa', 'given', 'آرش');
INSERT INTO name_pool (id, pool, part, name) VALUES (11, 'fa', 'given', 'بهنام');
INSERT INTO name_pool (id, pool, part, name) VALUES (12, 'fa', 'given', 'کاوه');
INSERT INTO name_pool (id, pool, part, name) VALUES (13, 'fa', 'given', 'پویا');
INSERT INTO name_pool (id, pool, part, name) VALUES (14, 'fa', 'given', 'فرشاد');
INSERT INTO name_pool (id, pool, part, name) VALUES (15, 'fa', 'given', 'سینا');
INSERT INTO name_pool (id, pool, part, name) VALUES (16, 'fa', 'given', 'یاسین');
INSERT INTO name_pool (id, pool, part, name) VALUES (17, 'fa', 'given', 'امید');
INSERT INTO name_pool (id, pool, part, name) VALUES (18, 'fa', 'given', 'مسعود');
INSERT INTO name_pool (id, pool, part, name) VALUES (19, 'fa', 'given', 'وحید');
INSERT INTO name_pool (id, pool, part, name) VALUES (20, 'fa', 'given', 'نیما');
INSERT INTO name_pool (id, pool, part, name) VALUES (21, 'fa', 'given', 'شهاب');
INSERT INTO name_pool (id, pool, part, name) VALUES (22, 'fa', 'given', 'رامین');
INSERT INTO name_pool (id, pool, part, name) VALUES (23, 'fa', 'given', 'بابک');
INSERT INTO name_pool (id, pool, part, name) VALUES (24, 'fa', 'given', 'سامان');
INSERT INTO name_pool (id, pool, part, name) VALUES (25, 'fa', 'family', 'نیک‌زاد');
INSERT INTO name_pool (id, pool, part, name) VALUES (26, 'fa', 'family', 'آذرمهر');
INSERT INTO name_pool (id, pool, part, name) VALUES (27, 'fa', 'family', 'رهنورد');
INSERT INTO name_pool (id, pool, part, name) VALUES (28, 'fa', 'family', 'سپهری‌فر');
INSERT INTO name_pool (id, pool, part, name) VALUES (29, 'fa', 'family', 'دلاوری');
INSERT INTO name_pool (id, pool, part, name) VALUES (30, 'fa', 'family', 'تیرانداز');
INSERT INTO name_pool (id, pool, part, name) VALUES (31, 'fa', 'family', 'کاوه‌پور');
INSERT INTO name_pool (id, pool, part, name) VALUES (32, 'fa', 'family', 'مهرآیین');
INSERT INTO name_pool (id, pool, part, name) VALUES (33, 'fa', 'family', 'شکیبا');
INSERT INTO name_pool (id, pool, part, name) VALUES (34, 'fa', 'family', 'بردبار');
INSERT INTO name_pool (id, pool, part, name) VALUES (35, 'fa', 'family', 'نوروزیان');
INSERT INTO name_pool (id, pool, part, name) VALUES (36, 'fa', 'family', 'پاکزاد');
INSERT INTO name_pool (id, pool, part, name) VALUES (37, 'fa', 'family', 'آریان‌فر');
INSERT INTO name_pool (id, pool, part, name) VALUES (38, 'fa', 'family', 'خوش‌نیت');
INSERT INTO name_pool (id, pool, part, name) VALUES (39, 'fa', 'family', 'سرافراز');
INSERT INTO name_pool (id, pool, part, name) VALUES (40, 'fa', 'family', 'ایزدپناه');
INSERT INTO name_pool (id, pool, part, name) VALUES (41, 'fa', 'family', 'فرهمند');
INSERT INTO name_pool (id, pool, part, name) VALUES (42, 'fa', 'family', 'بهمنیار');
INSERT INTO name_pool (id, pool, part, name) VALUES (43, 'fa', 'family', 'دانشور');
INSERT INTO name_pool (id, pool, part, name) VALUES (44, 'fa', 'family', 'جهانبین');
INSERT INTO name_pool (id, pool, part, name) VALUES (45, 'fa', 'family', 'روشن‌دل');
INSERT INTO name_pool (id, pool, part, name) VALUES (46, 'fa', 'family', 'کیانی‌مهر');
INSERT INTO name_pool (id, pool, part, name) VALUES (47, 'fa', 'family', 'آزادمنش');
INSERT INTO name_pool (id, pool, part, name) VALUES (48, 'fa', 'family', 'ستوده');
INSERT INTO name_pool (id, pool, part, name) VALUES (49, 'fa', 'family', 'نامور');
INSERT INTO name_pool (id, pool, part, name) VALUES (50, 'fa', 'family', 'رستگار');
INSERT INTO name_pool (id, pool, part, name) VALUES (51, 'fa', 'family', 'افشارنیا');
INSERT INTO name_pool (id, pool, part, name) VALUES (52, 'fa', 'family', 'شایان‌فر');
INSERT INTO name_pool (id, pool, part, name) VALUES (53, 'ar', 'given', 'سالم');
INSERT INTO name_pool (id, pool, part, name) VALUES (54, 'ar', 'given', 'خالد');
INSERT INTO name_pool (id, pool, part, name) VALUES (55, 'ar', 'given', 'فهد');
INSERT INTO name_pool (id, pool, part, name) VALUES (56, 'ar', 'given', 'یوسف');
INSERT INTO name_pool (id, pool, part, name) VALUES (57, 'ar', 'given', 'ماجد');
INSERT INTO name_pool (id, pool, part, name) VALUES (58, 'ar', 'given', 'ناصر');
INSERT INTO name_pool (id, pool, part, name) VALUES (59, 'ar', 'given', 'عمر');
INSERT INTO name_pool (id, pool, part, name) VALUES (60, 'ar', 'given', 'طارق');
INSERT INTO name_pool (id, pool, part, name) VALUES (61, 'ar', 'given', 'حمد');
INSERT INTO name_pool (id, pool, part, name) VALUES (62, 'ar', 'given', 'راشد');
INSERT INTO name_pool (id, pool, part, name) VALUES (63, 'ar', 'given', 'سعود');
INSERT INTO name_pool (id, pool, part, name) VALUES (64, 'ar', 'given', 'بدر');
INSERT INTO name_pool (id, pool, part, name) VALUES (65, 'ar', 'family', 'الرملی');
INSERT INTO name_pool (id, pool, part, name) VALUES (66, 'ar', 'family', 'الساحلی');
INSERT INTO name_pool (id, pool, part, name) VALUES (67, 'ar', 'family', 'الجبلی');
INSERT INTO name_pool (id, pool, part, name) VALUES (68, 'ar', 'family', 'الواحی');
INSERT INTO name_pool (id, pool, part, name) VALUES (69, 'ar', 'family', 'السهلی');
INSERT INTO name_pool (id, pool, part, name) VALUES (70, 'ar', 'family', 'البرقی');
INSERT INTO name_pool (id, pool, part, name) VALUES (71, 'ar', 'family', 'الغیمی');
INSERT INTO name_pool (id, pool, part, name) VALUES (72, 'ar', 'family', 'الفجری');
INSERT INTO name_pool (id, pool, part, name) VALUES (73, 'ar', 'family', 'النخلی');
INSERT INTO name_pool (id, pool, part, name) VALUES (74, 'ar', 'family', 'الصافی');
INSERT INTO name_pool (id, pool, part, name) VALUES (75, 'ar', 'family', 'البحرانی');
INSERT INTO name_pool (id, pool, part, name) VALUES (76, 'ar', 'family', 'الوادی');
INSERT INTO name_pool (id, pool, part, name) VALUES (77, 'ar', 'family', 'القمری');
INSERT INTO name_pool (id, pool, part, name) VALUES (78, 'ar', 'family', 'النجدی');
INSERT INTO name_pool (id, pool, part, name) VALUES (79, 'ar', 'family', 'الشرقاوی');
INSERT INTO name_pool (id, pool, part, name) VALUES (80, 'ar', 'family', 'الحدیدی');
INSERT INTO name_pool (id, pool, part, name) VALUES (81, 'ar', 'family', 'الزهرانی');
INSERT INTO name_pool (id, pool, part, name) VALUES (82, 'ar', 'family', 'الکوثری');
INSERT INTO name_pool (id, pool, part, name) VALUES (83, 'ar', 'family', 'الریحانی');
INSERT INTO name_pool (id, pool, part, name) VALUES (84, 'ar', 'family', 'العمرانی');
INSERT INTO name_pool (id, pool, part, name) VALUES (85, 'uz', 'given', 'جاسور');
INSERT INTO name_pool (id, pool, part, name) VALUES (86, 'uz', 'given', 'شوخرت');
INSERT INTO name_pool (id, pool, part, name) VALUES (87, 'uz', 'given', 'عزیز');
INSERT INTO name_pool (id, pool, part, name) VALUES (88, 'uz', 'given', 'بهروز');
INSERT INTO name_pool (id, pool, part, name) VALUES (89, 'uz', 'given', 'رستم');
INSERT INTO name_pool (id, pool, part, name) VALUES (90, 'uz', 'given', 'تیمور');
INSERT INTO name_pool (id, pool, part, name) VALUES (91, 'uz', 'given', 'ایلخم');
INSERT INTO name_pool (id, pool, part, name) VALUES (92, 'uz', 'given', 'اوتابک');
INSERT INTO name_pool (id, pool, part, name) VALUES (93, 'uz', 'given', 'دیلشاد');
INSERT INTO name_pool (id, pool, part, name) VALUES (94, 'uz', 'given', 'جمشید');
INSERT INTO name_pool (id, pool, part, name) VALUES (95, 'uz', 'given', 'فرهاد');
INSERT INTO name_pool (id, pool, part, name) VALUES (96, 'uz', 'given', 'اولوغ‌بیک');
INSERT INTO name_pool (id, pool, part, name) VALUES (97, 'uz', 'family', 'نورماتاف');
INSERT INTO name_pool (id, pool, part, name) VALUES (98, 'uz', 'family', 'یولداش‌اف');
INSERT INTO name_pool (id, pool, part, name) VALUES (99, 'uz', 'family', 'قادراف');
INSERT INTO name_pool (id, pool, part, name) VALUES (100, 'uz', 'family', 'توخته‌اف');
INSERT INTO name_pool (id, pool, part, name) VALUES (101, 'uz', 'family', 'سابیراف');
INSERT INTO name_pool (id, pool, part, name) VALUES (102, 'uz', 'family', 'ایرگاشف');
INSERT INTO name_pool (id, pool, part, name) VALUES (103, 'uz', 'family', 'بابااف');
INSERT INTO name_pool (id, pool, part, name) VALUES (104, 'uz', 'family', 'ساتیبالدیف');
INSERT INTO name_pool (id, pool, part, name) VALUES (105, 'uz', 'family', 'عمراف');
INSERT INTO name_pool (id, pool, part, name) VALUES (106, 'uz', 'family', 'خالیقاف');
INSERT INTO name_pool (id, pool, part, name) VALUES (107, 'uz', 'family', 'رحمان‌اف');
INSERT INTO name_pool (id, pool, part, name) VALUES (108, 'uz', 'family', 'مرادوف');
INSERT INTO name_pool (id, pool, part, name) VALUES (109, 'uz', 'family', 'سلیم‌اف');
INSERT INTO name_pool (id, pool, part, name) VALUES (110, 'uz', 'family', 'ترغون‌اف');
INSERT INTO name_pool (id, pool, part, name) VALUES (111, 'uz', 'family', 'اسکندراف');
INSERT INTO name_pool (id, pool, part, name) VALUES (112, 'uz', 'family', 'ناظراف');
INSERT INTO name_pool (id, pool, part, name) VALUES (113, 'uz', 'family', 'شاکراف');
INSERT INTO name_pool (id, pool, part, name) VALUES (114, 'uz', 'family', 'زاهداف');
INSERT INTO league_table (club_id, won, drawn, lost, goals_for, goals_against) VALUES (11, 4, 2, 6, 7, 12);
INSERT INTO league_table (club_id, won, drawn, lost, goals_for, goals_against) VALUES (12, 2, 2, 8, 8, 24);
INSERT INTO league_table (club_id, won, drawn, lost, goals_for, goals_against) VALUES (13, 5, 4, 3, 14, 12);
INSERT INTO league_table (club_id, won, drawn, lost, goals_for, goals_against) VALUES (14, 4, 7, 1, 16, 11);
INSERT INTO league_table (club_id, won, drawn, lost, goals_for, goals_against) VALUES (15, 6, 3, 3, 14, 10);
INSERT INTO league_table (club_id, won, drawn, lost, goals_for, goals_against) VALUES (16, 5, 2, 5, 16, 19);
INSERT INTO league_table (club_id, won, drawn, lost, goals_for, goals_against) VALUES (17, 3, 3, 6, 10, 12);
INSERT INTO league_table (club_id, won, drawn, lost, goals_for, goals_against) VALUES (18, 5, 2, 5, 16, 17);
INSERT INTO league_table (club_id, won, drawn, lost, goals_for, goals_against) VALUES (19, 3, 4, 5, 11, 14);
INSERT INTO league_table (club_id, won, drawn, lost, goals_for, goals_against) VALUES (20, 3, 2, 7, 13, 14);
INSERT INTO league_table (club_id, won, drawn, lost, goals_for, goals_against) VALUES (21, 5, 1, 6, 11, 15);
INSERT INTO league_table (club_id, won, drawn, lost, goals_for, goals_against) VALUES (22, 6, 3, 3, 21, 13);
INSERT INTO league_table (club_id, won, drawn, lost, goals_for, goals_against) VALUES (23, 5, 6, 1, 19, 14);
INSERT INTO league_table (club_id, won, drawn, lost, goals_for, goals_against) VALUES (24, 4, 2, 6, 16, 19);
INSERT INTO league_table (club_id, won, drawn, lost, goals_for, goals_against) VALUES (25, 7, 2, 3, 21, 14);
INSERT INTO league_table (club_id, won, drawn, lost, goals_for, goals_against) VALUES (26, 5, 3, 4, 19, 12);
INSERT INTO matches (id, group_id, round, match_date, kickoff, host_id, guest_id, mode, kickoff_offset_min, sort) VALUES (101, 1, 'هفته 13', '1403/08/24', '16:00', 11, 12, 'live', -20, 0);
INSERT INTO matches (id, group_id, round, match_date, kickoff, host_id, guest_id, mode, kickoff_offset_min, sort) VALUES (102, 1, 'هفته 13', '1403/08/24', '15:30', 13, 14, 'live', -52, 1);
INSERT INTO matches (id, group_id, round, match_date, kickoff, host_id, guest_id, mode, kickoff_offset_min, sort) VALUES (103, 1, 'هفته 13', '1403/08/24', '15:00', 15, 16, 'live', -85, 2);
INSERT INTO matches (id, group_id, round, match_date, kickoff, host_id, guest_id, mode, kickoff_offset_min, sort) VALUES (104, 1, 'هفته 13', '1403/08/24', '16:30', 17, 18, 'live', 8, 3);
INSERT INTO matches (id, group_id, round, match_date, kickoff, host_id, guest_id, mode, kickoff_offset_min, sort) VALUES (105, 1, 'هفته 13', '1403/08/24', '14:15', 19, 20, 'live', -114, 4);
INSERT INTO matches (id, group_id, round, match_date, kickoff, host_id, guest_id, mode, kickoff_offset_min, sort) VALUES (106, 1, 'هفته 13', '1403/08/24', '17:00', 21, 22, 'live', 40, 5);
INSERT INTO matches (id, group_id, round, match_date, kickoff, host_id, guest_id, mode, kickoff_offset_min, sort) VALUES (107, 1, 'هفته 13', '1403/08/25', '17:45', 23, 24, 'scheduled', NULL, 6);
INSERT INTO matches (id, group_id, round, match_date, kickoff, host_id, guest_id, mode, kickoff_offset_min, sort) VALUES (108, 1, 'هفته 13', '1403/08/25', '19:00', 26, 25, 'scheduled', NULL, 7);
INSERT INTO matches (id, group_id, round, match_date, kickoff, host_id, guest_id, mode, kickoff_offset_min, sort) VALUES (109, 1, 'هفته 12', '1403/08/17', '18:00', 12, 13, 'finished', NULL, 8);
INSERT INTO matches (id, group_id, round, match_date, kickoff, host_id, guest_id, mode, kickoff_offset_min, sort) VALUES (110, 1, 'هفته 12', '1403/08/17', '16:15', 14, 11, 'finished', NULL, 9);
INSERT INTO matches (id, group_id, round, match_date, kickoff, host_id, guest_id, mode, kickoff_offset_min, sort) VALUES (201, 2, 'یک‌هشتم نهایی', '1403/08/24', '15:45', 24, 15, 'live', -30, 10);
INSERT INTO matches (id, group_id, round, match_date, kickoff, host_id, guest_id, mode, kickoff_offset_min, sort) VALUES (202, 2, 'یک‌هشتم نهایی', '1403/08/24', '16:30', 16, 26, 'live', 15, 11);
INSERT INTO matches (id, group_id, round, match_date, kickoff, host_id, guest_id, mode, kickoff_offset_min, sort) VALUES (203, 2, 'یک‌هشتم نهایی', '1403/08/23', '18:30', 22, 11, 'finished', NULL, 12);
INSERT INTO matches (id, group_id, round, match_date, kickoff, host_id, guest_id, mode, kickoff_offset_min, sort) VALUES (204, 2, 'یک‌هشتم نهایی', '1403/08/25', '16:00', 18, 13, 'scheduled', NULL, 13);
INSERT INTO matches (id, group_id, round, match_date, kickoff, host_id, guest_id, mode, kickoff_offset_min, sort) VALUES (301, 3, 'مرحله گروهی - هفته 4', '1403/08/24', '19:00', 13, 45, 'live', -70, 14);
INSERT INTO matches (id, group_id, round, match_date, kickoff, host_id, guest_id, mode, kickoff_offset_min, sort) VALUES (302, 3, 'مرحله گروهی - هفته 4', '1403/08/23', '20:30', 46, 12, 'finished', NULL, 15);
INSERT INTO matches (id, group_id, round, match_date, kickoff, host_id, guest_id, mode, kickoff_offset_min, sort) VALUES (303, 3, 'مرحله گروهی - هفته 4', '1403/08/25', '18:00', 11, 47, 'scheduled', NULL, 16);
INSERT INTO matches (id, group_id, round, match_date, kickoff, host_id, guest_id, mode, kickoff_offset_min, sort) VALUES (304, 3, 'مرحله گروهی - هفته 4', '1403/08/24', '20:00', 48, 24, 'live', 25, 17);
INSERT INTO matches (id, group_id, round, match_date, kickoff, host_id, guest_id, mode, kickoff_offset_min, sort) VALUES (401, 4, 'مقدماتی جام جهانی 2026', '1403/08/24', '19:30', 41, 42, 'live', -5, 18);
INSERT INTO matches (id, group_id, round, match_date, kickoff, host_id, guest_id, mode, kickoff_offset_min, sort) VALUES (402, 4, 'مقدماتی جام جهانی 2026', '1403/08/17', '20:00', 43, 41, 'finished', NULL, 19);
INSERT INTO matches (id, group_id, round, match_date, kickoff, host_id, guest_id, mode, kickoff_offset_min, sort) VALUES (403, 4, 'دیدار دوستانه', '1403/09/10', '18:00', 41, 44, 'scheduled', NULL, 20);
INSERT INTO match_events (match_id, at_minute, shown_time, kind, side, name, description) VALUES (109, 0, '0', 7, '', 'سوت آغاز', 'بازی ستاره خلیج و نیلوفر اصفهان با سوت داور آغاز شد.');
INSERT INTO match_events (match_id, at_minute, shown_time, kind, side, name, description) VALUES (109, 7.5, '8', 1, 'g', 'سینا آذرمهر', 'ضربه‌اش از داخل محوطه جریمه با واکنش دروازه‌بان به کرنر رفت.');
INSERT INTO match_events (match_id, at_minute, shown_time, kind, side, name, description) VALUES (109, 16.5, '17', 5, 'h', 'امید شکیبا', 'گل برای ستاره خلیج! ضربه سر پس از کرنر از سمت چپ (1 بر 0)');
INSERT INTO match_events (match_id, at_minute, shown_time, kind, side, name, description) VALUES (109, 28.5, '29', 2, 'g', 'حامد فرهمند', 'به خاطر خطای تاکتیکی در میانه میدان کارت زرد گرفت.');
INSERT INTO match_events (match_id, at_minute, shown_time, kind, side, name, description) VALUES (109, 37.5, '38', 9, '', 'بازبینی VAR', 'داور پس از بازبینی ویدئویی (VAR) خطای پنالتی را نپذیرفت.');
INSERT INTO match_events (match_id, at_minute, shown_time, kind, side, name, description) VALUES (109, 45.5, '45+1', 8, '', 'پایان نیمه اول', 'نیمه اول با برتری 1 بر 0 ستاره خلیج به پایان رسید.');
INSERT INTO match_events (match_id, at_minute, shown_time, kind, side, name, description) VALUES (109, 62, '46', 7, '', 'آغاز نیمه دوم', 'نیمه دوم با یک تعویض در ترکیب نیلوفر آغاز شد.');
INSERT INTO match_events (match_id, at_minute, shown_time, kind, side, name, description) VALUES (109, 73.5, '58', 6, 'g', 'بابک ستوده', 'به جای میلاد نامور به میدان آمد (نیلوفر اصفهان).');
INSERT INTO match_events (match_id, at_minute, shown_time, kind, side, name, description) VALUES (109, 78.5, '63', 5, 'g', 'بابک ستوده', 'گل برای نیلوفر اصفهان! شوت زمینی از پشت محوطه جریمه (1 بر 1)');
INSERT INTO match_events (match_id, at_minute, shown_time, kind, side, name, description) VALUES (109, 86.5, '71', 4, 'g', 'حامد فرهمند', 'با دومین کارت زرد از زمین اخراج شد؛ نیلوفر ده نفره شد.');
INSERT INTO match_events (match_id, at_minute, shown_time, kind, side, name, description) VALUES (109, 95.5, '80', 5, 'h', 'نیما پاکزاد', 'گل برای ستاره خلیج! ضربه چیپ دیدنی در موقعیت تک به تک (2 بر 1)');
INSERT INTO match_events (match_id, at_minute, shown_time, kind, side, name, description) VALUES (109, 99.5, '84', 3, 'g', 'آرش دانشور', 'پس از درگیری با بازیکن حریف مستقیم کارت قرمز گرفت.');
INSERT INTO match_events (match_id, at_minute, shown_time, kind, side, name, description) VALUES (109, 103.5, '88', 6, 'h', 'مسعود خوش‌نیت', 'به جای نیما پاکزاد به میدان آمد (ستاره خلیج).');
INSERT INTO match_events (match_id, at_minute, shown_time, kind, side, name, description) VALUES (109, 106.5, '90', 9, '', 'وقت اضافه', 'داور چهارم 4 دقیقه وقت تلف‌شده اعلام کرد.');
INSERT INTO match_events (match_id, at_minute, shown_time, kind, side, name, description) VALUES (109, 111, '90+4', 8, '', 'پایان بازی', 'ستاره خلیج 2 بر 1 برنده شد و به میانه جدول نزدیک شد.');
COMMIT;
